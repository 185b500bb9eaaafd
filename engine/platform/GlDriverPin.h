#pragma once
// Leak reports in sanitizer builds: keeps the system's GL driver libraries
// loaded until the process ends.
//
// The GL driver (Mesa's, here) allocates a few hundred bytes once per
// process that it never frees, and it is unloaded when the last context
// goes. LeakSanitizer checks at exit, after the unload, so its report of that
// memory names no library and no suppression can match it. Marking the
// driver's libraries "never unload" once a context exists keeps their names
// in the report, where tools/sanitizers/lsan.supp matches them; our own
// allocations are checked as before. Outside AddressSanitizer builds this
// does nothing.
namespace fw {

class GlDriverPin {
 public:
  // Call once a GL context exists (its driver is loaded by then).
  static void pinForLeakReports();
};

}  // namespace fw

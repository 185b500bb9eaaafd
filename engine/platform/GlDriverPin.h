#pragma once
// Leak reports in sanitizer builds: keeps the system's GL driver libraries
// loaded until the process ends.
//
// The GL driver (Mesa's, here) keeps a few hundred bytes for the life of the
// process, pointed to from its own static data, and it is unloaded when the
// last context goes. LeakSanitizer checks at exit, after the unload: the
// pointers have gone with the library, so the memory reads as leaked, and the
// report names no library a suppression could match. Marking the driver's
// libraries "never unload" once a context exists keeps their static data,
// so that memory stays reachable; our own allocations are checked as before.
// Outside AddressSanitizer builds this does nothing.
namespace fw {

class GlDriverPin {
 public:
  // Call once a GL context exists (its driver is loaded by then).
  static void pinForLeakReports();
};

}  // namespace fw

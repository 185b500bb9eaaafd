/*
 * Ties a uniquely named folder to an object's lifetime, from mkdtemp to recursive removal.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fw::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "freewheel-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner access is restored first, because a folder without write permission cannot be emptied.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

}  // namespace fw::test

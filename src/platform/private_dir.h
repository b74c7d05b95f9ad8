// A directory of this run's own for its scratch files, under the host's
// directory for temporary files.
#pragma once

#include <cstdint>
#include <string>

namespace private_dir {

// Creates a new directory that only this user may enter, under $TMPDIR (or
// /tmp). Returns its DOS name, or an empty name with ERR set to the error
// number of the failure.
std::string Create(int16_t& err);

// Removes the directory made by Create and every file left in it.
void Remove(const std::string& dos_name);

// A host path in DOS form: "/" becomes "\" and an absolute path gets drive
// C:, the host's root.
std::string DosNameOfHostPath(const std::string& path);

}  // namespace private_dir

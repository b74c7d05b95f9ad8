// `karto decode`: record files read through a copybook's layout into JSON
// Lines or CSV.
#pragma once

#include <string>
#include <vector>

namespace karto {

// The arguments after "decode"; returns the exit code.
int RunDecode(const std::vector<std::string>& args);

}  // namespace karto

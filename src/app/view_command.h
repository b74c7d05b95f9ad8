// `karto view`: an interactive viewer of a record file through a copybook.
#pragma once

#include <string>
#include <vector>

namespace karto {

// True when the arguments ask for the viewer: the first is exactly "view".
bool IsViewCommandLine(const std::vector<std::string>& args);

// The arguments after "view"; returns the exit code.
int RunView(const std::vector<std::string>& args);

std::string ViewUsageText();

}  // namespace karto

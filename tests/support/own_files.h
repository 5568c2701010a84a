#pragma once

#include <string>
#include <vector>

namespace zentrix::test {

// The data folder's files no writer may replace, by name in the folder: its own files, backups,
// the stakes journal and a full-set file.
const std::vector<std::string>& OwnFileNames();

// Makes each of them that is not there yet, except the journal, which a start would take up:
// empty, but for one row of ratings (so that there is something to export).
void FillOwnFiles(const std::string& folder);

// Each of them as a writer may be pointed at: by its path, through a link to it in `elsewhere`
// and through ".." (a folder "sub" is made in `folder`).
std::vector<std::string> OwnFileTargets(const std::string& folder, const std::string& elsewhere);

}  // namespace zentrix::test

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zentrix {

// A journal is a payload followed by a trailer that names its kind and carries checksums of
// both, written to a temporary, flushed and renamed over its name (the name itself, never a file
// a link there points to). Only a file whose trailer proves it finished is read back as a
// journal. Which file it belongs to is the payload's business: it names that file by what the
// file holds, so a journal travels with its folder when the folder is copied, restored or moved.
void WriteJournal(const std::string& path, std::string_view kind, std::string_view payload);

struct TJournalRead {
    enum TState { Missing, Valid, Foreign } state = Missing;
    std::string payload;  // when Valid
    std::string problem;  // when Foreign: why it is not a finished journal of this kind
};
// Never follows a link and never waits on a FIFO; a read error raises EFileError.
TJournalRead ReadJournal(const std::string& path, std::string_view kind);

// Moves whatever stands at `path` (a link stays a link) to the first free "<path>.bak",
// "<path>.bak2", ...; returns that name. Raises EFileError.
std::string SetAside(const std::string& path);
// Removes the journal and makes that durable; a missing one is fine. Raises EFileError.
void RemoveJournal(const std::string& path);

// FNV-1a, 64 bits: enough to tell a finished write from damage or a stranger's bytes.
uint64_t Fnv1a64(std::string_view bytes);

// What tells one start of the operating system from the next (empty where it cannot be read):
// writes a killed program left in the system's cache reach the disk, while a crash or a power
// failure may lose whatever was not flushed.
std::string CurrentBootId();

}  // namespace zentrix

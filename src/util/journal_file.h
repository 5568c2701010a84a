#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zentrix {

// Which file a journal belongs to: the device and inode of the file it changes, so a journal
// left beside a copy or a replacement of that file is never taken for its own.
struct TFileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const TFileIdentity&) const = default;
};
// Of an open descriptor; raises EFileError.
TFileIdentity IdentityOf(int fd, const std::string& path);

// A journal is a payload followed by a trailer that names its kind, its owner and checksums of
// both, written to a temporary, flushed and renamed over its name (the name itself, never a file
// a link there points to). Only a file whose trailer proves it finished and its owner's is read
// back as a journal.
void WriteJournal(const std::string& path, std::string_view kind, const TFileIdentity& owner,
                  std::string_view payload);

struct TJournalRead {
    enum TState { Missing, Valid, Foreign } state = Missing;
    std::string payload;  // when Valid
    std::string problem;  // when Foreign: why it is not a finished journal of this owner
};
// Never follows a link and never waits on a FIFO; a read error raises EFileError.
TJournalRead ReadJournal(const std::string& path, std::string_view kind,
                         const TFileIdentity& owner);

// Moves whatever stands at `path` (a link stays a link) to the first free "<path>.bak",
// "<path>.bak2", ...; returns that name. Raises EFileError.
std::string SetAside(const std::string& path);
// Removes the journal and makes that durable; a missing one is fine. Raises EFileError.
void RemoveJournal(const std::string& path);

// FNV-1a, 64 bits: enough to tell a finished write from damage or a stranger's bytes.
uint64_t Fnv1a64(std::string_view bytes);

}  // namespace zentrix

// The stakes file: opening (with its repair of a damaged or unfinished file, and the journals of
// a broken rewrite or check) and reading.
#include "fuzz_support.h"
#include "stakes/stake_check.h"
#include "stakes/stakes_file.h"
#include "util/file_lock.h"
#include "util/journal_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zentrix;
    fuzz::TPicker pick(fuzz::Bytes(data, size));
    // The first byte's low bits: the input is the file, a bare file at the rewrite journal's
    // name, a rewrite journal with a sound trailer, or a check journal with a sound trailer.
    const int mode = pick.Byte() & 3;
    const std::string path = fuzz::InputFile(mode == 0 ? pick.Rest() : "", "Zentrix_8x20.lsk");
    const std::string journal = StakesStem(path) + ".~tmp";
    if (mode == 1)
        std::ofstream(journal, std::ios::binary)
            .write(pick.Rest().data(), std::streamsize(pick.Rest().size()));
    try {
        TExclusiveFile hold;
        hold.Open(path);
        TStakesFile file;
        if (mode == 2) WriteJournal(journal, kStakesRewriteJournal, pick.Rest());
        if (mode == 3) WriteJournal(CheckJournalPath(path), kCheckJournalKind, pick.Rest());
        file.Open(hold, [](TStakesFile& f) {
            (void)RecoverCheck(f);
            return true;
        });
        (void)RecoverCheck(file);
        for (const TStakeRec& rec : file.ReadAll()) (void)StakeRecordBytes(rec);
        (void)file.Last();
    } catch (const EZentrix&) {
    }
    for (size_t at = 0; at + kStakeRecordSize <= pick.Rest().size(); at += kStakeRecordSize) {
        (void)ReadStakeRecord(pick.Rest().substr(at, kStakeRecordSize));
        (void)StakeRecordProblem(pick.Rest().substr(at, kStakeRecordSize));
    }
    return 0;
}

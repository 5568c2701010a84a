#pragma once

#include <bitset>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/session_core.h"
#include "core/config_data.h"
#include "core/draw.h"
#include "present/info_dialog.h"

namespace zentrix {

// The draws archive of the session: the array, the reference-draw offset, the draws list's
// panels and the actions of the draws tab. Rows are positions in the list, newest draw first.
class TArchiveController {
  public:
    TArchiveController(TSessionCore& core, const TConfigSettings& config);

    const TDrawsArray& Draws() const { return draws_; }
    int Count() const { return static_cast<int>(draws_.size()); }
    int DrawsOffset() const { return offset_; }
    // Index of the reference draw; -1 for an empty archive.
    int ReferenceIndex() const { return Count() - 1 - offset_; }
    // The offset spin's maximum.
    int OffsetMaximum() const { return Count() > 0 ? Count() - 1 : 0; }
    // The numbers of the draw after the reference draw (the layout scheme marks them).
    const std::bitset<256>& NextDrawSet() const { return nextDrawSet_; }
    bool SortedDraws() const;

    // Array index of a list row, -1 outside the list.
    int IndexOfRow(int row) const;
    std::vector<std::string> RowTexts(int row) const;
    // A cell's background; nothing for the list's own painting.
    std::optional<TColor> CellColor(int row, int column) const;

    // The setter of DrawsOffset (the spin): values are held within the spin's range.
    void SetDrawsOffset(int value);
    // A stopped scenario test left the offset where it stopped; the mark holds until the offset
    // takes another value. The run announces its end, which shows the mark.
    void MarkStoppedOffset() { stoppedOffset_ = true; }
    bool StoppedOffset() const { return stoppedOffset_; }

    // How loading reports a damaged file: an error box, or a warning for a caller whose change
    // is about to be saved (the save keeps the backup), so that only a failure counts as one.
    enum class TDamageReport { Error, Warning };
    // Reads Zentrix_8x20.ldr. A damaged file gives its complete records (also those with values
    // no draw can have) and the report; it is copied to a backup before the first save
    // overwrites it.
    // Failed only after an error box: a damage reported as a warning is a success.
    TActionResult LoadArchive(TDamageReport report = TDamageReport::Error);
    // Rewrites the file from the whole array; failed after the error box (none when not
    // `reportFailure`). A failed save keeps the array as it is: the next save writes it whole.
    // The caller announces the change it saved.
    TActionResult SaveArchive(bool reportFailure = true);
    // The last save failed: the array holds what the file does not.
    bool Unsaved() const { return unsaved_; }
    // The list's row count and the offset kept within it: the caller announces its change.
    void RefreshDrawsList();
    // The status panels' texts: "Архив тиражей", "Следующий тираж" and the next draw's numbers.
    std::string ArchivePanelText() const;
    std::string NextDrawPanelText() const;
    std::string NextDrawNumbersText() const;
    // After a change of the archive: saved, then ArchiveEdited announced with the draws it
    // touched; the save's failure or else that of a listener (the stakes check).
    TActionResult ArchiveChanged(TEdit edit, TRows draws);
    // Replaces the array in memory only (tests, benchmarks, a front end that reads elsewhere).
    void Assign(TDrawsArray draws);
    // Empties the array (at the end of the run); nothing is written.
    void ClearDraws() { draws_.clear(); }
    // Appends draws and runs ArchiveChanged.
    TActionResult AppendDraws(const TDrawsArray& draws);
    // Appends draws in memory only; the caller saves (the download, batch by batch).
    void AppendUnsaved(const TDrawsArray& draws);
    // After an append of a download's batch: ArchiveAppended for the draws from `first` on.
    void AnnounceAppended(int first);

    // DrawsAdd: the dialog opens on NewDrawRecord(); OK commits through AddDraw. A number the
    // archive holds, or one not after the newest draw's, fails after the error box
    // (CheckDrawPlace) and nothing changes.
    bool CanDrawsAdd() const;
    TDraw NewDrawRecord() const;
    TActionResult AddDraw(const TDraw& draw);
    // DrawsEdit on the focused row; a new number another draw holds fails as AddDraw does.
    bool CanDrawsEdit(int focusedRow) const;
    TActionResult EditDraw(int row, const TDraw& draw);
    // DrawsDel on the selected rows, after the confirmation; the value tells whether something
    // was deleted (the result fails when its save did).
    bool CanDrawsDel(const std::vector<int>& selectedRows) const;
    TActionValue<bool> DeleteDraws(const std::vector<int>& selectedRows);
    // DrawsInfo on the focused row: the property list (the card comes from MakeInfoCard).
    bool CanDrawsInfo(int focusedRow) const;
    std::vector<TInfoProperty> InfoProperties(int row) const;
    // Properties of 8 numbers at a position, as the information dialog lists them: the rows the
    // subscribers of infoRows add.
    std::vector<TInfoProperty> StatInfoRows(const TComb& numbers, int position, bool isDraw) const;
    // DrawsSorted: toggles SortedDraws and stores it at once.
    bool CanDrawsSorted() const;
    void ToggleSortedDraws();

    // DrawsExport: the whole archive to a CSV file, replaced as a whole (never left half
    // written); failed after the error box.
    bool CanDrawsExport() const;
    void DrawsExport();  // asks for the file
    TActionResult ExportDraws(const std::string& file);
    // DrawsImport: appends the file's draws the archive does not hold and saves; the number
    // appended, or failed after the error box (nothing appended then). Lines that cannot be
    // imported are named in a warning and make the result fail, after the others were saved.
    bool CanDrawsImport() const;
    void DrawsImport();  // asks for the file
    TActionValue<int> ImportDraws(const std::string& file);

  private:
    TActionResult AnnounceChange(TEdit edit, TRows draws);

    TSessionCore& core_;
    const TConfigSettings& config_;
    TDrawsArray draws_;
    int offset_ = 0;
    bool stoppedOffset_ = false;
    int listRows_ = 0;
    std::bitset<256> nextDrawSet_;
    bool backupPending_ = false;  // the file on disk is damaged and not yet copied aside
    bool unsaved_ = false;
};

}  // namespace zentrix

/*
 * Prepares a session for the stakes commands: after the data is locked, the settings,
 * configuration and registry must load, then the stakes, archive and ratings are opened, and
 * Require checks each group.
 */
#include "cli/stakes_open.h"

namespace zentrix::cli {

TStakesController& OpenStakesSession(TCliSession& s) {
    s.LockData();
    TActionResult loaded = s.session.LoadWindowSettings();
    loaded = FirstFailure(std::move(loaded), s.session.LoadConfig());
    Require(FirstFailure(std::move(loaded), s.session.InitRegistry()));
    loaded = s.session.OpenStakes().result;
    loaded = FirstFailure(std::move(loaded), s.session.Archive().LoadArchive());
    Require(FirstFailure(std::move(loaded), s.session.Ratings().Load()));
    return s.session.Stakes();
}

}  // namespace zentrix::cli

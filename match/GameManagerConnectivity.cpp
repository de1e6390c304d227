/*
 * Tells the other match code whether there is a connection, from a live test or a stored flag as
 * the services choose, and shows the alert for when there is none.
 */
#include "core/LocalizedStrings.h"
#include "match/GameManager.h"
#include "match/Modals.h"
#include "platform/Connectivity.h"

namespace wd {

bool GameManager::internetIsAvailable() {
    Services& s = services();
    if (s.testsConnectionByTcp) return s.connectivity.testConnection();
    return internetIsReachable;
}

void GameManager::alertUserNoInternetConnection() {
    Services& s = services();
    s.alerts.show({.title = s.strings.localize("INTERNET CONNECTION"),
                   .message = s.strings.localize("no internet"),
                   .positiveActionTitle = s.strings.localize("OK")});
}

}  // namespace wd

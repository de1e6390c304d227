#include "match/GameManager.h"
#include "platform/EventBus.h"

namespace wd {

void GameManager::clearListOfMatches() {
    listOfMatches.clear();
    services().events.dispatchEvent(platform::Event(matchListsWereUpdated));
}

}  // namespace wd

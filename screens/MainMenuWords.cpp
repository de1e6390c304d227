// The menu words: one letter tile for each letter object of the layout, and the press and
// release of a word.
#include <optional>

#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "match/BoardConfig.h"
#include "platform/Display.h"
#include "screens/MainMenuScene.h"
#include "ui/CustomGUILabel.h"
#include "ui/GUIComposerReader.h"

namespace wd {

// Tiles are built in the order of words() and named after their word's key. That shared name is
// what later ties the letters of a word together in onWordTouch.
void MainMenuScene::makeWordTiles() {
    const Defaults& d = s_.ui.defaults;
    const auto& values = BoardConfig::letterValues(15);
    tileGroup_ = s_.ui.display.newGroup(view());
    tileGroup_->setName(tilesName);
    for (const Word& word : words()) {
        for (int i = 1; i <= word.tiles; ++i) {
            // The layout's letter gives the letter and the place; the label itself is not kept.
            const auto label = CustomGUILabel::initLabelWithPlaceholderObject(
                s_.ui, s_.layouts.getObjectByTag(std::string(word.key) + std::to_string(i)), std::nullopt,
                platform::TextAlign::Center);
            // A letter object that gives no label, or one with an empty text, is skipped, so
            // tiles_ may hold fewer tiles than the counts in words() add up to.
            if (!label || label->text().empty()) continue;
            const std::string letter = label->text();
            const auto value = values.find(letter);
            // A letter missing from the value table gets the value 0.
            auto tile = LetterTile::create(s_.ui.display, s_.ui.colors, s_.tileStyle, *word.color, 100,
                                           std::string(LetterTile::typePlayingTile), letter,
                                           value == values.end() ? 0 : value->second, d.fonts.tiles,
                                           d.fonts.tileLetterFontSize, {d.tile3DEffectImagePath});
            tile->setName(word.key);
            tile->setPosition(label->x(), label->y());
            tileGroup_->insert(tile);
            // The listener is handed to the tile itself, so capturing a shared pointer here would
            // make the tile keep itself alive.
            std::weak_ptr<LetterTile> weak = tile;
            tile->addTouchListener([this, weak](const platform::TouchEvent& e) {
                auto t = weak.lock();
                return t ? onWordTouch(t, e) : false;
            });
            tiles_.push_back(std::move(tile));
        }
    }
}

// Phases other than Began and Ended change nothing but are still reported as handled.
bool MainMenuScene::onWordTouch(const std::shared_ptr<LetterTile>& tile, const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::Began) {
        pressing_ = true;
        // Undoes the dimming of a word pressed before, so that two words are not dimmed at once.
        showAllTiles();
        for (const auto& t : tiles_)
            if (t->name() == tile->name()) t->setAlpha(0.5);
    } else if (e.phase == platform::TouchPhase::Ended) {
        // The press is closed before openWord runs, so the tiles are back at full alpha even when
        // the word opens nothing.
        showAllTiles();
        pressing_ = false;
        openWord(tile->name());
    }
    return true;
}

// Ends a press without opening a screen, whatever the phase of the touch.
bool MainMenuScene::onBackgroundTouch(const platform::TouchEvent&) {
    if (pressing_) {
        showAllTiles();
        pressing_ = false;
    }
    return true;
}

void MainMenuScene::showAllTiles() {
    for (const auto& t : tiles_) t->setAlpha(1);
}

// A key that matches no word does nothing.
void MainMenuScene::openWord(const std::string& key) {
    for (const Word& word : words()) {
        if (key != word.key) continue;
        // A screen that does not exist yet opens nothing.
        if (!s_.sceneExists || !s_.sceneExists(word.scene)) return;
        if (key == "options" && s_.updateLoggedInUser) s_.updateLoggedInUser();
        s_.helperMethods.pushToScene({.sceneName = word.scene, .effect = slideLeft});
        return;
    }
}

}  // namespace wd

// Draws the images of the buttons, bars and pop-over bars (Assets/Buttons/) in one flat
// style: pictograms in the control colour on transparent ground, so that a tint colours
// them, with a short caption under the pictogram where the button needs a word; and the
// board's squares, stars and edge labels, the logo's layers and the store badges. Each image
// is written in three variants, each drawn for the highest scale at which the display
// picks it, so it is never enlarged there: "@low" at 0.5, plain at 1.3 and "@2x" at 2
// device pixels per design unit. The design sizes are merged into imageSizes.json.
//
//     make_images [resource directory]     (default: the source tree's resources/)
//
// The same fonts give the same bytes on every run.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Colors.h"
#include "platform/Display.h"

namespace {

using std::numbers::pi;
namespace fs = std::filesystem;

constexpr double kStroke = 5.5;         // line weight of every pictogram, in design units
constexpr double kCaptionSize = 13;     // caption font size
constexpr double kCaptionBand = 22;     // height kept for the caption at the bottom
constexpr double kMarginShare = 0.08;   // free border of an image without caption
constexpr const char* kCaptionFont = "Dyno-Bold";
constexpr const char* kGlyphFont = "Dyno-Bold";
constexpr const char* kTileFont = "Coolvetica-Regular";

struct Variant {
    const char* suffix;
    double scale;
};
constexpr Variant kVariants[] = {{"@low", 0.5}, {"", 1.3}, {"@2x", 2.0}};

// Draws in a unit square (0..1 both ways, y down) mapped onto the pictogram's box.
class Pen {
public:
    Pen(cairo_t* cr, const platform::Fonts& fonts, double side, platform::Color ink)
        : cr_(cr), fonts_(fonts), side_(side), ink_(ink) {
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgba(cr_, ink.r, ink.g, ink.b, ink.a);
    }
    cairo_t* cr() const { return cr_; }
    // The line weight in unit-square terms.
    double lw(double factor = 1) const { return kStroke * factor / side_; }

    void move(double x, double y) { cairo_move_to(cr_, x, y); }
    void line(double x, double y) { cairo_line_to(cr_, x, y); }
    void curve(double x1, double y1, double x2, double y2, double x3, double y3) {
        cairo_curve_to(cr_, x1, y1, x2, y2, x3, y3);
    }
    void close() { cairo_close_path(cr_); }
    void polyline(std::initializer_list<std::pair<double, double>> pts, bool closed = false) {
        bool first = true;
        for (auto [x, y] : pts) {
            first ? move(x, y) : line(x, y);
            first = false;
        }
        if (closed) close();
    }
    void circle(double cx, double cy, double r) {
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, cx, cy, r, 0, 2 * pi);
        cairo_close_path(cr_);
    }
    void ellipse(double cx, double cy, double rx, double ry) {
        cairo_save(cr_);
        cairo_translate(cr_, cx, cy);
        cairo_scale(cr_, rx, ry);
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, 0, 0, 1, 0, 2 * pi);
        cairo_close_path(cr_);
        cairo_restore(cr_);
    }
    void roundRect(double x, double y, double w, double h, double r) {
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, x + w - r, y + r, r, -pi / 2, 0);
        cairo_arc(cr_, x + w - r, y + h - r, r, 0, pi / 2);
        cairo_arc(cr_, x + r, y + h - r, r, pi / 2, pi);
        cairo_arc(cr_, x + r, y + r, r, pi, 3 * pi / 2);
        cairo_close_path(cr_);
    }
    void stroke(double factor = 1) {
        cairo_set_line_width(cr_, lw(factor));
        cairo_stroke(cr_);
    }
    void fill() { cairo_fill(cr_); }
    // A filled triangle whose tip lies at (x, y), pointing in direction `angle`.
    void arrowHead(double x, double y, double angle, double length = 0.24, double halfWidth = 0.17) {
        const double bx = x - length * std::cos(angle), by = y - length * std::sin(angle);
        const double nx = -std::sin(angle) * halfWidth, ny = std::cos(angle) * halfWidth;
        polyline({{x, y}, {bx + nx, by + ny}, {bx - nx, by - ny}}, true);
        fill();
    }
    // What follows removes ink instead of laying it (holes show the ground beneath).
    void cutting(bool on) {
        cairo_set_operator(cr_, on ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_OVER);
    }
    // A text centred on (cx, cy), `size` in unit-square terms; its ink box is centred.
    void text(const std::string& s, const char* font, double cx, double cy, double size) {
        const platform::TextObject t(std::shared_ptr<const platform::Fonts>(&fonts_, [](const platform::Fonts*) {}), s,
                                     font, size * side_);
        PangoRectangle ink;
        pango_layout_get_extents(t.layout(), &ink, nullptr);
        const double iw = ink.width / double(PANGO_SCALE), ih = ink.height / double(PANGO_SCALE);
        const double ix = ink.x / double(PANGO_SCALE), iy = ink.y / double(PANGO_SCALE);
        cairo_save(cr_);
        cairo_translate(cr_, cx, cy);
        cairo_scale(cr_, 1 / side_, 1 / side_);
        cairo_move_to(cr_, -ix - iw / 2, -iy - ih / 2);
        pango_cairo_show_layout(cr_, t.layout());
        cairo_restore(cr_);
    }
    // Runs `draw` mirrored left to right.
    void mirrored(const std::function<void()>& draw) {
        cairo_save(cr_);
        cairo_translate(cr_, 1, 0);
        cairo_scale(cr_, -1, 1);
        draw();
        cairo_restore(cr_);
    }
    // Runs `draw` in a frame moved to (x, y) and turned by `angle`.
    void turned(double x, double y, double angle, const std::function<void()>& draw) {
        cairo_save(cr_);
        cairo_translate(cr_, x, y);
        cairo_rotate(cr_, angle);
        draw();
        cairo_restore(cr_);
    }

private:
    cairo_t* cr_;
    const platform::Fonts& fonts_;
    double side_;
    platform::Color ink_;
};

// ---- Pictograms ---------------------------------------------------------------------

void chevron(Pen& p, bool left) {
    left ? p.polyline({{0.64, 0.16}, {0.30, 0.5}, {0.64, 0.84}}) : p.polyline({{0.36, 0.16}, {0.70, 0.5}, {0.36, 0.84}});
    p.stroke(1.35);
}

void shuffle(Pen& p) {
    auto upper = [&] {
        p.move(0.06, 0.72);
        p.line(0.24, 0.72);
        p.curve(0.46, 0.72, 0.50, 0.28, 0.72, 0.28);
        p.line(0.78, 0.28);
    };
    auto lower = [&] {
        p.move(0.06, 0.28);
        p.line(0.24, 0.28);
        p.curve(0.46, 0.28, 0.50, 0.72, 0.72, 0.72);
        p.line(0.78, 0.72);
    };
    upper();
    p.stroke();
    p.arrowHead(0.97, 0.28, 0);
    // The second path passes over the first with a gap around it.
    p.cutting(true);
    cairo_set_line_cap(p.cr(), CAIRO_LINE_CAP_BUTT);
    p.move(0.36, 0.36);
    p.curve(0.44, 0.46, 0.50, 0.56, 0.60, 0.64);
    p.stroke(2.6);
    cairo_set_line_cap(p.cr(), CAIRO_LINE_CAP_ROUND);
    p.cutting(false);
    lower();
    p.stroke();
    p.arrowHead(0.97, 0.72, 0);
}

void recall(Pen& p) {
    p.roundRect(0.08, 0.80, 0.84, 0.12, 0.04);
    p.fill();
    cairo_new_sub_path(p.cr());
    cairo_arc_negative(p.cr(), 0.5, 0.42, 0.28, 0, -pi);
    p.line(0.22, 0.50);
    p.stroke();
    p.arrowHead(0.22, 0.72, pi / 2);
}

void swap(Pen& p) {
    p.polyline({{0.08, 0.32}, {0.74, 0.32}});
    p.stroke();
    p.arrowHead(0.95, 0.32, 0);
    p.polyline({{0.92, 0.68}, {0.26, 0.68}});
    p.stroke();
    p.arrowHead(0.05, 0.68, pi);
}

void pass(Pen& p) {
    p.polyline({{0.14, 0.18}, {0.14, 0.82}, {0.64, 0.5}}, true);
    cairo_set_line_width(p.cr(), p.lw(0.6));
    cairo_stroke_preserve(p.cr());
    p.fill();
    p.roundRect(0.70, 0.18, 0.14, 0.64, 0.04);
    p.fill();
}

void play(Pen& p) {
    p.circle(0.5, 0.5, 0.44);
    p.stroke();
    p.polyline({{0.40, 0.29}, {0.40, 0.71}, {0.73, 0.5}}, true);
    cairo_set_line_width(p.cr(), p.lw(0.5));
    cairo_stroke_preserve(p.cr());
    p.fill();
}

void nextGame(Pen& p) {
    for (double x : {0.10, 0.50}) {
        p.polyline({{x, 0.20}, {x, 0.80}, {x + 0.40, 0.5}}, true);
        cairo_set_line_width(p.cr(), p.lw(0.5));
        cairo_stroke_preserve(p.cr());
        p.fill();
    }
}

void done(Pen& p) {
    p.polyline({{0.14, 0.52}, {0.40, 0.78}, {0.88, 0.24}});
    p.stroke(1.35);
}

void more(Pen& p) {
    p.circle(0.5, 0.5, 0.44);
    p.stroke(0.9);
    for (double x : {0.28, 0.5, 0.72}) p.circle(x, 0.5, 0.075);
    p.fill();
}

void speechBubble(Pen& p, double top, double bottom) {
    p.roundRect(0.06, top, 0.88, bottom - top, 0.14);
    p.fill();
    p.polyline({{0.24, bottom - 0.05}, {0.18, bottom + 0.20}, {0.46, bottom - 0.05}}, true);
    p.fill();
}

void chat(Pen& p) {
    speechBubble(p, 0.10, 0.70);
    p.cutting(true);
    for (double x : {0.30, 0.5, 0.70}) p.circle(x, 0.40, 0.065);
    p.fill();
    p.cutting(false);
}

void stats(Pen& p) {
    p.roundRect(0.10, 0.56, 0.20, 0.34, 0.03);
    p.roundRect(0.40, 0.34, 0.20, 0.56, 0.03);
    p.roundRect(0.70, 0.12, 0.20, 0.78, 0.03);
    p.fill();
}

void rules(Pen& p) {
    auto page = [&] {
        p.polyline({{0.5, 0.24}, {0.06, 0.14}, {0.06, 0.80}, {0.5, 0.90}}, true);
        p.fill();
        p.cutting(true);
        cairo_set_line_width(p.cr(), p.lw(0.5));
        for (double y0 : {0.34, 0.48, 0.62}) {
            p.move(0.15, y0 + 0.02);
            p.line(0.41, y0 + 0.08);
            cairo_stroke(p.cr());
        }
        p.cutting(false);
    };
    page();
    p.mirrored(page);
    p.cutting(true);
    cairo_set_line_cap(p.cr(), CAIRO_LINE_CAP_BUTT);
    p.polyline({{0.5, 0.10}, {0.5, 0.95}});
    p.stroke(0.7);
    cairo_set_line_cap(p.cr(), CAIRO_LINE_CAP_ROUND);
    p.cutting(false);
}

void resign(Pen& p) {
    p.polyline({{0.20, 0.10}, {0.20, 0.92}});
    p.stroke();
    p.move(0.20, 0.14);
    p.curve(0.40, 0.04, 0.56, 0.26, 0.86, 0.14);
    p.line(0.86, 0.56);
    p.curve(0.56, 0.68, 0.40, 0.46, 0.20, 0.56);
    p.close();
    p.fill();
}

// A circular arrow turning clockwise (counter-clockwise when mirrored), its head at the top.
void circularArrow(Pen& p) {
    const double cx = 0.5, cy = 0.54, r = 0.34;
    const double a0 = -pi / 2 + 0.75, a1 = 3 * pi / 2 - 0.2;
    cairo_new_sub_path(p.cr());
    cairo_arc(p.cr(), cx, cy, r, a0, a1);
    p.stroke();
    const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    const double tangent = a1 + pi / 2;
    p.arrowHead(ex + 0.2 * std::cos(tangent), ey + 0.2 * std::sin(tangent), tangent, 0.26, 0.16);
}

void magnifier(Pen& p, bool plus) {
    p.circle(0.42, 0.42, 0.29);
    p.stroke();
    p.polyline({{0.64, 0.64}, {0.88, 0.88}});
    p.stroke(1.7);
    p.polyline({{0.29, 0.42}, {0.55, 0.42}});
    p.stroke(0.9);
    if (plus) {
        p.polyline({{0.42, 0.29}, {0.42, 0.55}});
        p.stroke(0.9);
    }
}

void person(Pen& p, double cx, double scale) {
    p.circle(cx, 0.32, 0.16 * scale);
    p.fill();
    const double w = 0.30 * scale;
    p.move(cx - w, 0.90);
    p.line(cx - w, 0.80);
    p.curve(cx - w, 0.60, cx - w * 0.5, 0.55, cx, 0.55);
    p.curve(cx + w * 0.5, 0.55, cx + w, 0.60, cx + w, 0.80);
    p.line(cx + w, 0.90);
    p.close();
    p.fill();
}

void create(Pen& p) {
    person(p, 0.38, 1.0);
    p.polyline({{0.82, 0.22}, {0.82, 0.52}});
    p.stroke();
    p.polyline({{0.67, 0.37}, {0.97, 0.37}});
    p.stroke();
}

// A pencil whose tip lies at (x, y), its body running up to the right.
void pencil(Pen& p, double x, double y, double length) {
    auto body = [&](double grow) {
        p.polyline({{-grow * 1.4, 0},
                    {0.12, -0.075 - grow},
                    {length + grow, -0.075 - grow},
                    {length + grow, 0.075 + grow},
                    {0.12, 0.075 + grow}},
                   true);
        p.fill();
    };
    p.turned(x, y, -pi / 4, [&] {
        p.cutting(true);
        body(0.06);
        p.cutting(false);
        body(0);
        p.cutting(true);
        p.polyline({{0.16, -0.09}, {0.16, 0.09}});
        cairo_set_line_width(p.cr(), p.lw(0.45));
        cairo_stroke(p.cr());
        p.cutting(false);
    });
}

void update(Pen& p) {
    person(p, 0.36, 1.0);
    pencil(p, 0.58, 0.90, 0.46);
}

void trash(Pen& p) {
    p.roundRect(0.12, 0.16, 0.76, 0.09, 0.03);
    p.fill();
    p.roundRect(0.38, 0.07, 0.24, 0.12, 0.04);
    p.stroke(0.6);
    p.polyline({{0.20, 0.30}, {0.80, 0.30}, {0.74, 0.92}, {0.26, 0.92}}, true);
    p.fill();
    p.cutting(true);
    for (double x : {0.40, 0.60}) {
        p.polyline({{x, 0.42}, {x, 0.80}});
        p.stroke(0.6);
    }
    p.cutting(false);
}

void help(Pen& p) {
    p.circle(0.5, 0.5, 0.44);
    p.stroke();
    p.text("?", kGlyphFont, 0.5, 0.5, 0.62);
}

void envelope(Pen& p, double x, double y, double w, double h) {
    p.roundRect(x, y, w, h, 0.06);
    p.fill();
    p.cutting(true);
    p.polyline({{x + 0.05, y + 0.07}, {x + w / 2, y + h * 0.55}, {x + w - 0.05, y + 0.07}});
    p.stroke(0.7);
    p.cutting(false);
}

void email(Pen& p) { envelope(p, 0.06, 0.20, 0.88, 0.60); }

void invite(Pen& p) {
    envelope(p, 0.02, 0.14, 0.78, 0.54);
    p.cutting(true);
    p.circle(0.76, 0.72, 0.24);
    p.fill();
    p.cutting(false);
    p.circle(0.76, 0.72, 0.19);
    p.fill();
    p.cutting(true);
    p.polyline({{0.76, 0.62}, {0.76, 0.82}});
    p.stroke(0.6);
    p.polyline({{0.66, 0.72}, {0.86, 0.72}});
    p.stroke(0.6);
    p.cutting(false);
}

void rack(Pen& p) {
    const char* letters[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        const double x = 0.06 + i * 0.31;
        p.roundRect(x, 0.30, 0.26, 0.26, 0.05);
        p.fill();
        p.cutting(true);
        p.text(letters[i], kTileFont, x + 0.13, 0.43, 0.19);
        p.cutting(false);
    }
    p.roundRect(0.02, 0.64, 0.96, 0.12, 0.04);
    p.fill();
}

void palette(Pen& p) {
    p.move(0.52, 0.06);
    p.curve(0.80, 0.06, 0.96, 0.28, 0.96, 0.50);
    p.curve(0.96, 0.70, 0.84, 0.74, 0.74, 0.68);
    p.curve(0.62, 0.62, 0.56, 0.72, 0.60, 0.82);
    p.curve(0.64, 0.92, 0.58, 0.96, 0.48, 0.96);
    p.curve(0.22, 0.96, 0.04, 0.74, 0.04, 0.50);
    p.curve(0.04, 0.24, 0.26, 0.06, 0.52, 0.06);
    p.close();
    p.fill();
    p.cutting(true);
    for (auto [x, y] : {std::pair{0.28, 0.36}, {0.50, 0.24}, {0.73, 0.34}, {0.24, 0.62}, {0.42, 0.78}})
        p.circle(x, y, 0.075);
    p.fill();
    p.cutting(false);
}

void share(Pen& p) {
    p.polyline({{0.32, 0.40}, {0.14, 0.40}, {0.14, 0.90}, {0.86, 0.90}, {0.86, 0.40}, {0.68, 0.40}});
    p.stroke();
    p.polyline({{0.5, 0.64}, {0.5, 0.24}});
    p.stroke();
    p.arrowHead(0.5, 0.04, -pi / 2);
}

void refresh(Pen& p) { circularArrow(p); }

void reset(Pen& p) {
    p.mirrored([&] { circularArrow(p); });
}

void debugBug(Pen& p) {
    for (double side : {-1.0, 1.0}) {
        for (double y : {0.46, 0.62, 0.78}) {
            p.polyline({{0.5 + side * 0.16, y}, {0.5 + side * 0.36, y - 0.08 + (y - 0.62) * 0.4}});
            p.stroke(0.7);
        }
        p.polyline({{0.5 + side * 0.06, 0.20}, {0.5 + side * 0.16, 0.06}});
        p.stroke(0.6);
    }
    p.ellipse(0.5, 0.62, 0.21, 0.28);
    p.fill();
    p.circle(0.5, 0.28, 0.12);
    p.fill();
    p.cutting(true);
    p.polyline({{0.5, 0.40}, {0.5, 0.88}});
    p.stroke(0.45);
    p.cutting(false);
}

void boardSize(Pen& p, int n) {
    p.polyline({{0.5, 0.04}, {0.96, 0.5}, {0.5, 0.96}, {0.04, 0.5}}, true);
    p.stroke(0.9);
    p.text(std::to_string(n), kGlyphFont, 0.5, 0.5, 0.34);
}

void keyboard(Pen& p, double top, double height) {
    p.roundRect(0.04, top, 0.92, height, 0.08);
    p.fill();
    p.cutting(true);
    const double key = height * 0.15, gap = (height - 4 * key) / 5;
    for (int row = 0; row < 3; ++row) {
        const double y = top + gap + row * (key + gap);
        const int count = 8 - row;
        const double rowWidth = count * key + (count - 1) * key * 0.55;
        for (int k = 0; k < count; ++k) p.roundRect(0.5 - rowWidth / 2 + k * key * 1.55, y, key, key, key * 0.2);
    }
    p.roundRect(0.27, top + gap + 3 * (key + gap), 0.46, key, key * 0.2);
    p.fill();
    p.cutting(false);
}

void toggleQwerty(Pen& p) { keyboard(p, 0.20, 0.60); }

void keyboardButton(Pen& p) {
    keyboard(p, 0.10, 0.52);
    p.polyline({{0.38, 0.74}, {0.5, 0.86}, {0.62, 0.74}});
    p.stroke(0.9);
}

void compose(Pen& p) {
    p.roundRect(0.08, 0.22, 0.62, 0.68, 0.08);
    p.stroke();
    pencil(p, 0.40, 0.60, 0.62);
}

void playVideo(Pen& p) {
    p.roundRect(0.04, 0.18, 0.92, 0.64, 0.12);
    p.fill();
    p.cutting(true);
    p.polyline({{0.41, 0.33}, {0.41, 0.67}, {0.67, 0.5}}, true);
    p.fill();
    p.cutting(false);
}

void doorArrow(Pen& p, bool in) {
    if (in) {
        p.polyline({{0.56, 0.10}, {0.88, 0.10}, {0.88, 0.90}, {0.56, 0.90}});
        p.stroke();
        p.polyline({{0.06, 0.5}, {0.48, 0.5}});
        p.stroke();
        p.arrowHead(0.70, 0.5, 0);
    } else {
        p.polyline({{0.44, 0.10}, {0.12, 0.10}, {0.12, 0.90}, {0.44, 0.90}});
        p.stroke();
        p.polyline({{0.32, 0.5}, {0.74, 0.5}});
        p.stroke();
        p.arrowHead(0.96, 0.5, 0);
    }
}

void message(Pen& p) {
    speechBubble(p, 0.08, 0.70);
    p.cutting(true);
    for (double x : {0.15, 0.40, 0.65}) p.roundRect(x, 0.27, 0.20, 0.22, 0.04);
    p.fill();
    p.cutting(false);
}

void photos(Pen& p) {
    p.roundRect(0.04, 0.14, 0.92, 0.72, 0.08);
    p.fill();
    p.cutting(true);
    p.circle(0.70, 0.36, 0.08);
    p.polyline({{0.14, 0.76}, {0.38, 0.44}, {0.55, 0.64}, {0.66, 0.53}, {0.86, 0.76}}, true);
    p.fill();
    p.cutting(false);
}

void bird(Pen& p) {
    // Body and raised wing of a small songbird looking right.
    p.move(0.08, 0.30);
    p.curve(0.22, 0.50, 0.34, 0.54, 0.46, 0.52);
    p.curve(0.34, 0.60, 0.24, 0.60, 0.14, 0.58);
    p.curve(0.26, 0.78, 0.50, 0.86, 0.66, 0.74);
    p.curve(0.78, 0.64, 0.82, 0.50, 0.80, 0.38);
    p.line(0.94, 0.30);
    p.line(0.80, 0.28);
    p.curve(0.76, 0.16, 0.62, 0.14, 0.56, 0.24);
    p.curve(0.52, 0.30, 0.52, 0.36, 0.54, 0.40);
    p.curve(0.36, 0.40, 0.20, 0.36, 0.08, 0.30);
    p.close();
    p.fill();
    p.cutting(true);
    p.circle(0.67, 0.27, 0.03);
    p.fill();
    p.cutting(false);
}

void socialNetwork(Pen& p) {
    p.roundRect(0.14, 0.10, 0.72, 0.80, 0.12);
    p.fill();
    p.cutting(true);
    p.text("f", "BitstreamVeraSans-Bold", 0.56, 0.56, 0.66);
    p.cutting(false);
}

void playerDisc(Pen& p) {
    p.circle(0.5, 0.5, 0.495);
    p.fill();
}

// The ring around a player icon 100/113 of its size: it starts just inside the icon's edge.
void playerRing(Pen& p) {
    cairo_set_fill_rule(p.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    p.circle(0.5, 0.5, 0.495);
    p.circle(0.5, 0.5, 0.5 * 100.0 / 113.0 - 0.008);
    p.fill();
    cairo_set_fill_rule(p.cr(), CAIRO_FILL_RULE_WINDING);
}

// The crown over a match winner's icon: gold, five points with a ball on each, on a band.
void crown(cairo_t* cr, const platform::Fonts&, double w, double h) {
    const double m = h * 0.06;
    const double band = h * 0.26;
    const double top = m + h * 0.14;
    const double bottom = h - m;
    cairo_move_to(cr, m, bottom);
    cairo_line_to(cr, m, top + h * 0.1);
    const double points[] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const double inner = w - 2 * m;
    for (int i = 0; i < 4; ++i) {
        const double x0 = m + inner * points[i];
        const double x1 = m + inner * points[i + 1];
        cairo_line_to(cr, (x0 + x1) / 2, bottom - band - h * 0.12);
        cairo_line_to(cr, x1, i == 1 ? top : top + h * 0.1);
    }
    cairo_line_to(cr, w - m, bottom);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.96, 0.76, 0.18, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.62, 0.42, 0.05, 1);
    cairo_set_line_width(cr, h * 0.04);
    cairo_stroke(cr);
    cairo_rectangle(cr, m, bottom - band, w - 2 * m, band);
    cairo_set_source_rgba(cr, 0.86, 0.6, 0.1, 1);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        const double x = m + inner * points[i];
        const double y = (i == 2) ? top : top + h * 0.1;
        cairo_arc(cr, std::clamp(x, m + h * 0.07, w - m - h * 0.07), y, h * 0.07, 0, 2 * pi);
        cairo_set_source_rgba(cr, 0.96, 0.76, 0.18, 1);
        cairo_fill(cr);
    }
}

// ---- The board, the logo and the store badges ----------------------------------------
// Drawn over the whole image in design units, in white where the game tints them (the
// squares, stars and labels in the board's colours, the logo layers in the logo colours);
// the store badges keep their own colours.

// A text in one of the game's faces, outlined as a path centred on its ink box.
class Lettering {
public:
    Lettering(const platform::Fonts& fonts, const std::string& s, const char* font, double size,
              double letterSpacing = 0)
        : text_(std::shared_ptr<const platform::Fonts>(&fonts, [](const platform::Fonts*) {}), s, font, size) {
        if (letterSpacing != 0) {
            PangoAttrList* attrs = pango_attr_list_new();
            pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(letterSpacing * PANGO_SCALE)));
            pango_layout_set_attributes(text_.layout(), attrs);
            pango_attr_list_unref(attrs);
        }
        PangoRectangle ink;
        pango_layout_get_extents(text_.layout(), &ink, nullptr);
        x_ = ink.x / double(PANGO_SCALE);
        y_ = ink.y / double(PANGO_SCALE);
        w_ = ink.width / double(PANGO_SCALE);
        h_ = ink.height / double(PANGO_SCALE);
    }
    [[nodiscard]] double width() const { return w_; }
    [[nodiscard]] double height() const { return h_; }
    // Adds the outline, `scale` times its size, its ink box centred on (cx, cy), turned by `angle`.
    void path(cairo_t* cr, double cx, double cy, double scale = 1, double angle = 0) const {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, angle);
        cairo_scale(cr, scale, scale);
        cairo_move_to(cr, -x_ - w_ / 2, -y_ - h_ / 2);
        pango_cairo_layout_path(cr, text_.layout());
        cairo_restore(cr);
    }
    // The same with its ink box's left edge at x.
    void pathFromLeft(cairo_t* cr, double x, double cy, double scale = 1) const {
        path(cr, x + w_ * scale / 2, cy, scale);
    }

private:
    platform::TextObject text_;
    double x_ = 0, y_ = 0, w_ = 0, h_ = 0;
};

void white(cairo_t* cr, double alpha = 1) { cairo_set_source_rgba(cr, 1, 1, 1, alpha); }

void roundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void diamondPath(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx + r, cy);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx - r, cy);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        const double a = -pi / 2 + i * pi / 5, r = i % 2 == 0 ? outer : inner;
        i == 0 ? cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a))
               : cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// The square's outline: rounded, just inside its edge, over a faint sheen on its upper half.
void boardTileStroke(cairo_t* cr, const platform::Fonts&, double s, double) {
    const double inset = s * 0.045;
    roundedBox(cr, inset, inset, s - 2 * inset, s - 2 * inset, s * 0.14);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, inset, 0, s * 0.6);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.20);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0);
    cairo_set_source(cr, sheen);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sheen);
    white(cr);
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
}

// The apex squares' star: an outline with a small solid star inside.
void apexStar(cairo_t* cr, const platform::Fonts&, double s, double) {
    starPath(cr, s / 2, s * 0.52, s * 0.36, s * 0.15);
    white(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
    starPath(cr, s / 2, s * 0.52, s * 0.16, s * 0.066);
    cairo_fill(cr);
}

// The centre square's star: solid, shaded from white to light grey so its tint has depth.
void centerStar(cairo_t* cr, const platform::Fonts&, double s, double) {
    starPath(cr, s / 2, s * 0.52, s * 0.40, s * 0.17);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, s * 0.1, 0, s * 0.9);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.78, 0.78, 0.78, 1);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    white(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.025);
    cairo_stroke(cr);
}

// An edge label. The board turns it by 45° in a frame turned by 45° ("Top", so 90° on
// screen) or 135° ("Left", 180°), and its edge hides one half: the number stands in both
// the lower-right and the upper-left triangle, turned back so that it reads upright.
void edgeLabel(cairo_t* cr, const platform::Fonts& fonts, double s, int number, double turnOnScreen) {
    const Lettering digits(fonts, std::to_string(number), kGlyphFont, s * 0.30);
    white(cr);
    for (const double at : {0.70, 0.30}) digits.path(cr, s * at, s * at, 1, -turnOnScreen * pi / 180);
    cairo_fill(cr);
}

// The main menu's board lines: the squares of a board at the tiles' 100-unit pitch, the
// lines fading out towards the edges. The menu centres the image 51 units above the tiles'
// centre, so the rows' lines lie at 51 + 100 k and the columns' at 100 k.
void boardLines(cairo_t* cr, const platform::Fonts&, double w, double h) {
    cairo_push_group(cr);
    white(cr);
    cairo_set_line_width(cr, 3);
    for (double x = 0; x <= w + 1e-9; x += 100) {
        cairo_move_to(cr, std::clamp(x, 1.5, w - 1.5), 0);
        cairo_line_to(cr, std::clamp(x, 1.5, w - 1.5), h);
    }
    for (double y = 51; y <= h; y += 100) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    cairo_stroke(cr);
    cairo_pattern_t* lines = cairo_pop_group(cr);
    cairo_pattern_t* fade = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::max(w, h) / 2);
    cairo_pattern_add_color_stop_rgba(fade, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(fade, 0.55, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(fade, 1, 1, 1, 1, 0);
    cairo_set_source(cr, lines);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(lines);
}

// The logo: one picture in seven layers, each tinted by the game (1 and 2 the banner, 3 the
// letters, 4 the line under the banner, 5 the letters' gloss, 6 the accents, 7 the outline).
struct LogoFrame {
    double w, h;
    double bannerX, bannerY, bannerW, bannerH;
    [[nodiscard]] double unit() const { return w / 800; }
    [[nodiscard]] double middle() const { return bannerY + bannerH / 2; }
};

LogoFrame logoFrame(double w, double h) {
    LogoFrame f{w, h, w * 0.03, h * 0.12, w * 0.94, h * 0.56};
    return f;
}

void bannerPath(cairo_t* cr, const LogoFrame& f, double inset) {
    roundedBox(cr, f.bannerX + inset, f.bannerY + inset, f.bannerW - 2 * inset, f.bannerH - 2 * inset,
               f.bannerH / 2 - inset);
    // A diamond through the middle stands over the banner's edges, as the board does.
    diamondPath(cr, f.w / 2, f.middle(), f.bannerH * 0.78 - inset * std::numbers::sqrt2);
}

// The word fitted into the banner: at most 74 % of its width and 56 % of its height.
void wordPath(cairo_t* cr, const platform::Fonts& fonts, const LogoFrame& f) {
    const Lettering word(fonts, "WENDRAKE", kTileFont, 100, 9);
    word.path(cr, f.w / 2, f.middle(), std::min(f.bannerW * 0.74 / word.width(), f.bannerH * 0.56 / word.height()));
}

// The letters a little heavier than the face: filled and outlined in the same ink.
void heavyWord(cairo_t* cr, const platform::Fonts& fonts, const LogoFrame& f) {
    wordPath(cr, fonts, f);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, f.unit() * 5);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void logoLayer(cairo_t* cr, const platform::Fonts& fonts, double w, double h, int layer) {
    const LogoFrame f = logoFrame(w, h);
    const double u = f.unit();
    white(cr);
    switch (layer) {
        case 1:
            bannerPath(cr, f, 0);
            cairo_fill(cr);
            break;
        case 2:
            bannerPath(cr, f, u * 10);
            cairo_fill(cr);
            break;
        case 3:
            heavyWord(cr, fonts, f);
            break;
        case 4: {
            const Lettering line(fonts, "A GAME OF WORDS", kCaptionFont, h * 0.12, u * 7);
            line.path(cr, w / 2, h * 0.85);
            cairo_fill(cr);
            break;
        }
        case 5:
            cairo_push_group(cr);
            heavyWord(cr, fonts, f);
            cairo_pop_group_to_source(cr);
            cairo_rectangle(cr, 0, 0, w, f.middle() - u * 4);
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, 0.30);
            cairo_reset_clip(cr);
            break;
        case 6: {
            const double r = f.bannerH * 0.10, inward = f.bannerH / 2 * 0.55;
            diamondPath(cr, f.bannerX + inward, f.middle(), r);
            diamondPath(cr, f.bannerX + f.bannerW - inward, f.middle(), r);
            cairo_fill(cr);
            roundedBox(cr, w * 0.34, f.bannerY + f.bannerH * 0.895 - u * 3.5, w * 0.32, u * 7, u * 3.5);
            cairo_fill(cr);
            break;
        }
        case 7:
            // A ring just outside the heavy letters.
            cairo_push_group(cr);
            wordPath(cr, fonts, f);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_width(cr, u * 14);
            white(cr);
            cairo_stroke(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            heavyWord(cr, fonts, f);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
            break;
        default: break;
    }
}

// A store badge: a black label with a grey rim, a diamond mark and two lines of text.
void storeBadge(cairo_t* cr, const platform::Fonts& fonts, double w, double h, const std::string& small,
                const std::string& big) {
    roundedBox(cr, h * 0.04, h * 0.04, w - h * 0.08, h * 0.92, h * 0.16);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.65, 0.65, 0.65, 1);
    cairo_set_line_width(cr, h * 0.03);
    cairo_stroke(cr);
    white(cr);
    diamondPath(cr, h * 0.5, h * 0.5, h * 0.26);
    cairo_fill(cr);
    const double left = h * 0.92, room = w - left - h * 0.2;
    const Lettering top(fonts, small, "Dyno-Regular", h * 0.2);
    const Lettering bottom(fonts, big, kCaptionFont, h * 0.40);
    top.pathFromLeft(cr, left, h * 0.30, std::min(1.0, room / top.width()));
    bottom.pathFromLeft(cr, left, h * 0.64, std::min(1.0, room / bottom.width()));
    cairo_fill(cr);
}

// ---- The slider and the check box ------------------------------------------------
// The slider's bar is a faint capsule track with an outline; its thumbs (one per number of
// choices, a segment wide less the 9-unit stops) are solid capsules, and each thumb has a
// mask of the same size, white where the thumb is, for the labels that read on the thumb.

void capsulePath(cairo_t* cr, double x, double y, double w, double h) { roundedBox(cr, x, y, w, h, h / 2); }

void sliderBar(cairo_t* cr, const platform::Fonts&, double w, double h) {
    const double line = 3;
    capsulePath(cr, line / 2, line / 2, w - line, h - line);
    white(cr, 0.16);
    cairo_fill_preserve(cr);
    white(cr, 0.85);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

void sliderThumb(cairo_t* cr, const platform::Fonts&, double w, double h) {
    capsulePath(cr, 0, 0, w, h);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.86, 0.86, 0.86, 1);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
}

void sliderThumbMask(cairo_t* cr, const platform::Fonts&, double w, double h) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    capsulePath(cr, 0, 0, w, h);
    white(cr);
    cairo_fill(cr);
}

void checkBoxOff(Pen& p) {
    p.roundRect(0.12, 0.12, 0.76, 0.76, 0.16);
    p.stroke(0.9);
}

void checkBoxOn(Pen& p) {
    p.roundRect(0.08, 0.08, 0.84, 0.84, 0.18);
    p.fill();
    p.cutting(true);
    p.polyline({{0.27, 0.52}, {0.43, 0.68}, {0.74, 0.33}});
    p.stroke(1.2);
    p.cutting(false);
}

// ---- The sprite sheets and the particles -------------------------------------------
// The puff of smoke (Assets/SpriteSheets/puffAnimation): nine frames of a cloud of soft grey
// balls, each filling its trimmed rectangle of the sheet, fading as it shrinks; the empty first
// and last frame are a 2 × 2 spot left transparent.

struct PuffFrame {
    double x, y, width, height;
};
constexpr PuffFrame kPuffFrames[] = {{4, 4, 88, 82},   {96, 4, 88, 82},   {4, 90, 84, 78},
                                     {92, 90, 80, 72}, {176, 90, 76, 68}, {176, 162, 72, 64},
                                     {92, 166, 66, 58}, {4, 172, 62, 56}, {188, 4, 58, 52}};

void puffCloud(cairo_t* cr, const PuffFrame& f, int step) {
    // Balls around the middle; later steps sit looser and paler.
    constexpr double balls[][3] = {{0, 0, 0.34},      {-0.24, -0.12, 0.24}, {0.25, -0.10, 0.25}, {-0.18, 0.20, 0.24},
                                   {0.20, 0.21, 0.23}, {0.02, -0.27, 0.21},  {0.0, 0.28, 0.20}};
    const double cx = f.x + f.width / 2, cy = f.y + f.height / 2, side = std::min(f.width, f.height);
    const double spread = 1 + 0.05 * step, alpha = 0.95 - 0.07 * step;
    for (const auto& b : balls) {
        const double bx = cx + b[0] * f.width * spread * 0.9, by = cy + b[1] * f.height * spread * 0.9;
        const double r = std::min(b[2] * side, std::min({bx - f.x, f.x + f.width - bx, by - f.y, f.y + f.height - by}));
        if (r <= 0) continue;
        cairo_pattern_t* shade = cairo_pattern_create_radial(bx - r * 0.3, by - r * 0.3, r * 0.1, bx, by, r);
        cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, alpha);
        cairo_pattern_add_color_stop_rgba(shade, 0.55, 0.88, 0.88, 0.90, alpha * 0.85);
        cairo_pattern_add_color_stop_rgba(shade, 1, 0.72, 0.72, 0.76, 0);
        cairo_set_source(cr, shade);
        cairo_arc(cr, bx, by, r, 0, 2 * pi);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
    }
}

void puffSheet(cairo_t* cr, const platform::Fonts&, double, double) {
    int step = 0;
    for (const auto& f : kPuffFrames) {
        cairo_save(cr);
        cairo_rectangle(cr, f.x, f.y, f.width, f.height);
        cairo_clip(cr);
        puffCloud(cr, f, step++);
        cairo_restore(cr);
    }
}

// The particle images (Assets/Particles/): soft glows, smoke and splats that the effects
// tint and fade; drawn in the middle of their image with transparent edges.

void softGlow(cairo_t* cr, double w, double h, std::initializer_list<std::array<double, 5>> stops) {
    const double r = std::min(w, h) / 2;
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
    for (const auto& s : stops) cairo_pattern_add_color_stop_rgba(g, s[0], s[1], s[2], s[3], s[4]);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

void fireballMedium(cairo_t* cr, const platform::Fonts&, double w, double h) {
    softGlow(cr, w, h, {{0, 1, 0.95, 0.7, 1}, {0.35, 1, 0.62, 0.18, 0.8}, {0.75, 0.8, 0.25, 0.05, 0.25}, {1, 0.5, 0.1, 0, 0}});
}

void fireballBright(cairo_t* cr, const platform::Fonts&, double w, double h) {
    softGlow(cr, w, h, {{0, 1, 1, 1, 1}, {0.3, 1, 0.92, 0.55, 0.9}, {0.7, 1, 0.55, 0.1, 0.3}, {1, 1, 0.4, 0, 0}});
}

// A cloud of overlapping soft balls around the middle; `core` darkens the centre.
void smokeCloud(cairo_t* cr, double w, double h, double light, double core) {
    constexpr double balls[][3] = {{0.5, 0.5, 0.30}, {0.36, 0.42, 0.2}, {0.64, 0.44, 0.2}, {0.42, 0.64, 0.2},
                                   {0.62, 0.62, 0.19}, {0.5, 0.3, 0.17}};
    for (const auto& b : balls) {
        const double bx = b[0] * w, by = b[1] * h, r = b[2] * std::min(w, h);
        cairo_pattern_t* g = cairo_pattern_create_radial(bx, by, 0, bx, by, r);
        cairo_pattern_add_color_stop_rgba(g, 0, light - core, light - core, light - core, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 0.6, light, light, light, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, light, light, light, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, bx, by, r, 0, 2 * pi);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

void smokeLightDark(cairo_t* cr, const platform::Fonts&, double w, double h) { smokeCloud(cr, w, h, 0.85, 0.35); }
void smokeLight(cairo_t* cr, const platform::Fonts&, double w, double h) { smokeCloud(cr, w, h, 0.95, 0.05); }

void sparksBurst(cairo_t* cr, const platform::Fonts&, double w, double h) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 12; ++i) {
        const double a = i * pi / 6 + (i % 2) * 0.2, inner = 0.12 + (i % 3) * 0.04, outer = 0.46 - (i % 2) * 0.1;
        cairo_move_to(cr, w / 2 + std::cos(a) * inner * w, h / 2 + std::sin(a) * inner * h);
        cairo_line_to(cr, w / 2 + std::cos(a) * outer * w, h / 2 + std::sin(a) * outer * h);
        white(cr, 0.9);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    softGlow(cr, w, h, {{0, 1, 1, 1, 0.9}, {0.25, 1, 1, 1, 0.2}, {0.4, 1, 1, 1, 0}});
}

// A tongue of flame, widest low down and pointed at the top; `lean` bends the tip sideways.
void flameTongue(cairo_t* cr, double w, double h, double lean) {
    cairo_move_to(cr, w / 2 + lean * w, h * 0.04);
    cairo_curve_to(cr, w * 0.9, h * 0.45, w * 0.98, h * 0.8, w / 2, h * 0.97);
    cairo_curve_to(cr, w * 0.02, h * 0.8, w * 0.1, h * 0.45, w / 2 + lean * w, h * 0.04);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.95);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void sparkStreak(cairo_t* cr, const platform::Fonts&, double w, double h) {
    roundedBox(cr, w * 0.2, 0, w * 0.6, h, w * 0.3);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// An irregular blob with a few drops around it.
void splatBlob(cairo_t* cr, double w, double h, double r, double g, double b) {
    const double cx = w / 2, cy = h / 2, base = std::min(w, h) * 0.3;
    constexpr double bumps[] = {1.0, 0.82, 1.1, 0.9, 1.05, 0.78, 1.12, 0.88, 0.97, 0.8, 1.08, 0.92};
    constexpr int n = sizeof bumps / sizeof bumps[0];
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * pi * i / n, rr = base * bumps[i % n];
        (i == 0 ? cairo_move_to : cairo_line_to)(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    cairo_close_path(cr);
    for (int i = 0; i < 5; ++i) {
        const double a = 0.7 + i * 1.3, d = base * (1.35 + 0.1 * (i % 2));
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, base * (0.14 - 0.015 * i), 0, 2 * pi);
    }
    cairo_set_source_rgba(cr, r, g, b, 1);
    cairo_fill(cr);
}

void splatCake(cairo_t* cr, const platform::Fonts&, double w, double h) { splatBlob(cr, w, h, 0.55, 0.36, 0.22); }
void splatWhite(cairo_t* cr, const platform::Fonts&, double w, double h) { splatBlob(cr, w, h, 1, 1, 1); }

// ---- The statistics card's icons --------------------------------------------------
// Won a cup, drawn an equals sign in a ring, lost a cross in a ring, resigned a white flag,
// declined (timed out) an hourglass; the card tints them.

void statCup(Pen& p) {
    p.move(0.22, 0.10);
    p.line(0.78, 0.10);
    p.curve(0.78, 0.44, 0.66, 0.60, 0.50, 0.62);
    p.curve(0.34, 0.60, 0.22, 0.44, 0.22, 0.10);
    p.close();
    p.fill();
    p.move(0.22, 0.18);
    p.curve(0.04, 0.18, 0.06, 0.42, 0.28, 0.46);
    p.move(0.78, 0.18);
    p.curve(0.96, 0.18, 0.94, 0.42, 0.72, 0.46);
    p.stroke();
    p.roundRect(0.44, 0.58, 0.12, 0.18, 0.02);
    p.roundRect(0.28, 0.76, 0.44, 0.12, 0.04);
    p.fill();
}

void statRing(Pen& p) {
    p.circle(0.5, 0.5, 0.42);
    p.stroke();
}

void statDrawn(Pen& p) {
    statRing(p);
    p.polyline({{0.32, 0.40}, {0.68, 0.40}});
    p.polyline({{0.32, 0.60}, {0.68, 0.60}});
    p.stroke(1.2);
}

void statLost(Pen& p) {
    statRing(p);
    p.polyline({{0.35, 0.35}, {0.65, 0.65}});
    p.polyline({{0.65, 0.35}, {0.35, 0.65}});
    p.stroke(1.2);
}

void statResigned(Pen& p) {
    p.polyline({{0.24, 0.08}, {0.24, 0.94}});
    p.stroke();
    p.move(0.26, 0.12);
    p.curve(0.44, 0.04, 0.60, 0.22, 0.84, 0.12);
    p.line(0.84, 0.52);
    p.curve(0.60, 0.62, 0.44, 0.44, 0.26, 0.52);
    p.close();
    p.fill();
}

void statDeclined(Pen& p) {
    p.polyline({{0.24, 0.08}, {0.76, 0.08}});
    p.polyline({{0.24, 0.92}, {0.76, 0.92}});
    p.stroke();
    p.move(0.30, 0.10);
    p.curve(0.30, 0.36, 0.46, 0.42, 0.46, 0.50);
    p.curve(0.46, 0.58, 0.30, 0.64, 0.30, 0.90);
    p.line(0.70, 0.90);
    p.curve(0.70, 0.64, 0.54, 0.58, 0.54, 0.50);
    p.curve(0.54, 0.42, 0.70, 0.36, 0.70, 0.10);
    p.stroke(0.8);
    p.polyline({{0.36, 0.86}, {0.50, 0.70}, {0.64, 0.86}}, true);
    p.polyline({{0.40, 0.24}, {0.60, 0.24}, {0.50, 0.38}}, true);
    p.fill();
}

// The game screen's markers and the new-match screen's empty seat.

// The move pointer over the score tiles: a triangle pointing down, white so the screen tints it.
void movePointer(Pen& p) {
    p.polyline({{0.02, 0.12}, {0.98, 0.12}, {0.5, 0.92}}, true);
    p.fill();
}

// The new-chat-message marker lies over the more button at its size: a red bubble with a
// white dot in the top right corner, its tail pointing at the button's ring.
void newChatMessage(Pen& p) {
    cairo_set_source_rgba(p.cr(), 0.89, 0.16, 0.16, 1);
    p.roundRect(0.62, 0.03, 0.36, 0.26, 0.09);
    p.fill();
    p.polyline({{0.66, 0.24}, {0.62, 0.36}, {0.76, 0.27}}, true);
    p.fill();
    cairo_set_source_rgba(p.cr(), 1, 1, 1, 1);
    p.circle(0.80, 0.16, 0.055);
    p.fill();
}

// The chat bubble's tail, white so the chat tints it in the bubble's colour. It stands with
// its centre on the bubble's outer edge and its bottom on the bubble's: the inner half fills
// the bubble's rounded corner, the outer half curves out to a point at the bottom.
void chatBubblePointer(Pen& p, bool right) {
    auto x = [right](double v) { return right ? 1 - v : v; };
    p.move(x(1.0), 0.0);
    p.curve(x(0.92), 0.55, x(0.55), 0.92, x(0.0), 1.0);
    p.line(x(1.0), 1.0);
    p.close();
    p.fill();
}

void plusSymbol(Pen& p) {
    p.polyline({{0.5, 0.14}, {0.5, 0.86}});
    p.polyline({{0.14, 0.5}, {0.86, 0.5}});
    p.stroke(1.1);
}

// The match list's pull-to-refresh arrow: it points down while the list is pulled, and is
// turned over once a release would refresh.
void pullArrow(Pen& p) {
    p.polyline({{0.5, 0.12}, {0.5, 0.86}});
    p.polyline({{0.24, 0.6}, {0.5, 0.86}, {0.76, 0.6}});
    p.stroke(1.2);
}

// A backer's badge: a five-pointed star on a ribbon with two tails.
void backerBadge(Pen& p) {
    p.polyline({{0.36, 0.55}, {0.26, 0.95}, {0.4, 0.86}, {0.47, 0.98}, {0.5, 0.62}}, true);
    p.fill();
    p.polyline({{0.64, 0.55}, {0.74, 0.95}, {0.6, 0.86}, {0.53, 0.98}, {0.5, 0.62}}, true);
    p.fill();
    const double cx = 0.5, cy = 0.4, outer = 0.36, inner = 0.15;
    for (int i = 0; i < 10; ++i) {
        const double a = -pi / 2 + i * pi / 5, r = i % 2 == 0 ? outer : inner;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        i == 0 ? p.move(x, y) : p.line(x, y);
    }
    p.close();
    p.fill();
}

// ---- The images -------------------------------------------------------------------

struct Image {
    std::string path;  // in the resource directory
    double width, height;
    std::string caption;  // empty: the pictogram fills the image
    std::function<void(Pen&)> draw;
    bool edgeToEdge = false;  // no free border (player icons)
    // Draws the whole image in design units instead of a pictogram (board, logo, badges).
    std::function<void(cairo_t*, const platform::Fonts&, double width, double height)> canvas = {};
    std::optional<platform::Color> ink = {};  // the pictogram's colour when not the control colour
};

std::vector<Image> boardImages() {
    using Canvas = std::function<void(cairo_t*, const platform::Fonts&, double, double)>;
    // The board draws its squares at the side of one square (53 to 114 units, 1.875 times
    // that zoomed in): 160 units keep them sharp.
    constexpr double square = 160;
    auto canvas = [](std::string path, double w, double h, Canvas draw) {
        Image im{std::move(path), w, h, "", {}};
        im.canvas = std::move(draw);
        return im;
    };
    const std::string board = "Assets/Board/", logo = "Assets/WendrakeLogo/", badges = "Assets/AppStoreBadges/";
    std::vector<Image> list = {
        canvas(board + "boardTileStroke.png", square, square, boardTileStroke),
        canvas(board + "apexStar.png", square, square, apexStar),
        canvas(board + "boardCenterStar.png", square, square, centerStar),
        canvas("Assets/Miscellaneous/boardLines.png", 900, 1000, boardLines),
        canvas(badges + "appStoreBadge.png", 202, 60,
               [](cairo_t* cr, const platform::Fonts& f, double w, double h) {
                   storeBadge(cr, f, w, h, "Download on the", "App Store");
               }),
        canvas(badges + "googlePlayBadge.png", 203, 69,
               [](cairo_t* cr, const platform::Fonts& f, double w, double h) {
                   storeBadge(cr, f, w, h, "GET IT ON", "Google Play");
               }),
    };
    for (int n = 1; n <= 7; ++n)
        for (const auto& [set, turn] : {std::pair{"Top", 90.0}, std::pair{"Left", 180.0}})
            list.push_back(canvas(board + "boardEdge" + set + std::to_string(n) + ".png", square, square,
                                  [n, turn](cairo_t* cr, const platform::Fonts& f, double s, double) {
                                      edgeLabel(cr, f, s, n, turn);
                                  }));
    // The number in a set's name is the width of its "@2x" file.
    for (const auto& [set, width] : {std::pair{580, 290.0}, std::pair{1600, 800.0}})
        for (int layer = 1; layer <= 7; ++layer)
            list.push_back(canvas(logo + "wendrakeLogo_" + std::to_string(set) + "_" + std::to_string(layer) + ".png",
                                  width, width * 0.55,
                                  [layer](cairo_t* cr, const platform::Fonts& f, double w, double h) {
                                      logoLayer(cr, f, w, h, layer);
                                  }));
    return list;
}


// ---- The letter tile (Assets/Tiles/) ----------------------------------------------------
// The tile image is tinted by the player colour and the 3D overlay is laid over it untinted,
// so a tile on a square of its own colour still stands out: it stands a little inside its
// square (the board shows between neighbours), with a darker rim, a lit top edge and a
// shadow along its bottom.

constexpr double kTileInset = 0.045;   // share of the side left free around the tile
constexpr double kTileCorner = 0.16;   // corner radius against the side

void tileBody(cairo_t* cr, double s) {
    const double inset = s * kTileInset;
    roundedBox(cr, inset, inset, s - 2 * inset, s - 2 * inset, s * kTileCorner);
}

// White where the colour shows in full, grey on the rim, which the tint makes a darker shade.
void letterTileWhite(cairo_t* cr, const platform::Fonts&, double s, double) {
    tileBody(cr, s);
    cairo_set_source_rgba(cr, 0.62, 0.62, 0.62, 1);
    cairo_fill(cr);
    const double rim = s * 0.06, inset = s * kTileInset + rim;
    roundedBox(cr, inset, inset, s - 2 * inset, s - 2 * inset, s * (kTileCorner - 0.05));
    white(cr);
    cairo_fill(cr);
}

void tile3DEffect(cairo_t* cr, const platform::Fonts&, double s, double) {
    const double inset = s * kTileInset;
    // A soft gloss over the upper half.
    tileBody(cr, s);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, inset, 0, s * 0.55);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.34);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    // Shade towards the bottom edge.
    tileBody(cr, s);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, s * 0.6, 0, s - inset);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.28);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // A lit line along the top and a dark outline all round keep neighbours apart.
    const double hw = s * 0.02;
    roundedBox(cr, inset + hw * 2.5, inset + hw * 2.5, s - 2 * inset - hw * 5, s - 2 * inset - hw * 5,
               s * (kTileCorner - 0.04));
    cairo_pattern_t* lit = cairo_pattern_create_linear(0, inset, 0, s * 0.5);
    cairo_pattern_add_color_stop_rgba(lit, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(lit, 1, 1, 1, 1, 0);
    cairo_set_source(cr, lit);
    cairo_set_line_width(cr, hw);
    cairo_stroke(cr);
    cairo_pattern_destroy(lit);
    roundedBox(cr, inset + hw / 2, inset + hw / 2, s - 2 * inset - hw, s - 2 * inset - hw, s * kTileCorner);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_set_line_width(cr, hw * 1.4);
    cairo_stroke(cr);
}

// An empty rack slot: a faint well with a light edge, drawn as it shows (not tinted).
void rackTile(cairo_t* cr, const platform::Fonts&, double s, double) {
    const double inset = s * 0.09;
    roundedBox(cr, inset, inset, s - 2 * inset, s - 2 * inset, s * 0.14);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.16);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_set_line_width(cr, s * 0.025);
    cairo_stroke(cr);
}

std::vector<Image> tileImages() {
    using Canvas = std::function<void(cairo_t*, const platform::Fonts&, double, double)>;
    // Tiles are drawn at up to the rack's 114 units and 1.875 times a square zoomed in.
    constexpr double side = 160;
    auto canvas = [](std::string path, Canvas draw) {
        Image im{std::move(path), side, side, "", {}};
        im.canvas = std::move(draw);
        return im;
    };
    return {canvas("Assets/Tiles/letterTileWhite.png", letterTileWhite),
            canvas("Assets/Tiles/tile3DEffect.png", tile3DEffect), canvas("Assets/Tiles/rackTile.png", rackTile)};
}

// ---- The picture tiles (Assets/Emoticons/) ---------------------------------------------
// Three sets of 26 pictures laid over a letter tile, all drawn here from simple shapes:
// faces (set 1), hearts and stars (set 2) and flowers (set 3). Picture n differs from
// every other picture of its set.

constexpr double kPictureRadius = 0.3;  // against the tile's side

void rgb(cairo_t* cr, unsigned hex, double alpha = 1) {
    cairo_set_source_rgba(cr, ((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha);
}

constexpr unsigned kPicturePalette[] = {0xe53935, 0xfb8c00, 0xfdd835, 0x43a047, 0x1e88e5, 0x8e24aa, 0xd81b60,
                                        0x00acc1, 0x6d4c41, 0x7cb342, 0x3949ab, 0xf4511e, 0x546e7a};

// A face: its colour, eyes and mouth follow from n.
void faceSticker(cairo_t* cr, double s, int n) {
    const double c = s / 2, r = s * kPictureRadius;
    const unsigned faces[] = {0xffd54f, 0xffb74d, 0xaed581};
    cairo_arc(cr, c, c, r, 0, 2 * pi);
    rgb(cr, faces[(n - 1) / 9 % 3]);
    cairo_fill_preserve(cr);
    rgb(cr, 0x3e2723);
    cairo_set_line_width(cr, s * 0.022);
    cairo_stroke(cr);
    const int eyes = (n - 1) % 3, mouth = (n - 1) / 3 % 3;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side : {-1, 1}) {
        const double ex = c + side * r * 0.38, ey = c - r * 0.22;
        if (eyes == 0) {
            cairo_arc(cr, ex, ey, r * 0.11, 0, 2 * pi);
            cairo_fill(cr);
        } else if (eyes == 1) {
            cairo_arc(cr, ex, ey + r * 0.05, r * 0.14, pi, 2 * pi);  // closed, happy
            cairo_stroke(cr);
        } else {
            cairo_move_to(cr, ex - r * 0.13, ey - side * r * 0.06);  // slanted
            cairo_line_to(cr, ex + r * 0.13, ey + side * r * 0.06);
            cairo_stroke(cr);
        }
    }
    const double my = c + r * 0.35;
    if (mouth == 0) {
        cairo_arc(cr, c, my - r * 0.2, r * 0.42, 0.15 * pi, 0.85 * pi);  // smile
        cairo_stroke(cr);
    } else if (mouth == 1) {
        cairo_arc(cr, c, my + r * 0.25, r * 0.38, 1.2 * pi, 1.8 * pi);  // frown
        cairo_stroke(cr);
    } else {
        cairo_arc(cr, c, my, r * 0.16, 0, 2 * pi);  // surprise
        cairo_fill(cr);
    }
    // The third colour of face also sheds a tear.
    if (n > 18) {
        rgb(cr, 0x29b6f6);
        cairo_arc(cr, c + r * 0.55, c + r * 0.1, r * 0.1, 0, 2 * pi);  // a tear
        cairo_fill(cr);
    }
}

void heartPath(cairo_t* cr, double c, double r) {
    cairo_move_to(cr, c, c + r * 0.85);
    cairo_curve_to(cr, c - r * 1.3, c - r * 0.1, c - r * 0.6, c - r * 1.05, c, c - r * 0.35);
    cairo_curve_to(cr, c + r * 0.6, c - r * 1.05, c + r * 1.3, c - r * 0.1, c, c + r * 0.85);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double c, double r, int points) {
    for (int i = 0; i < 2 * points; ++i) {
        const double a = -pi / 2 + i * pi / points, rr = i % 2 == 0 ? r : r * 0.45;
        if (i == 0) cairo_move_to(cr, c + rr * std::cos(a), c + rr * std::sin(a));
        else cairo_line_to(cr, c + rr * std::cos(a), c + rr * std::sin(a));
    }
    cairo_close_path(cr);
}

// Hearts in 13 colours, then stars in the same colours.
void heartOrStar(cairo_t* cr, double s, int n) {
    const double c = s / 2, r = s * kPictureRadius;
    if (n <= 13) heartPath(cr, c, r);
    else starPath(cr, c, r * 1.05, 5);
    rgb(cr, kPicturePalette[(n - 1) % 13]);
    cairo_fill_preserve(cr);
    rgb(cr, 0x212121);
    cairo_set_line_width(cr, s * 0.02);
    cairo_stroke(cr);
}

// Flowers with 4 to 16 petals, in two colour pairings.
void flower(cairo_t* cr, double s, int n) {
    const double c = s / 2, r = s * kPictureRadius;
    const int petals = 4 + (n - 1) % 13;
    const unsigned petal = kPicturePalette[(n - 1 + (n > 13 ? 5 : 0)) % 13];
    for (int i = 0; i < petals; ++i) {
        const double a = 2 * pi * i / petals;
        cairo_save(cr);
        cairo_translate(cr, c + r * 0.55 * std::cos(a), c + r * 0.55 * std::sin(a));
        cairo_rotate(cr, a);
        cairo_scale(cr, 1, 0.55);
        cairo_arc(cr, 0, 0, r * 0.45, 0, 2 * pi);
        cairo_restore(cr);
        rgb(cr, petal);
        cairo_fill_preserve(cr);
        rgb(cr, 0x212121, 0.6);
        cairo_set_line_width(cr, s * 0.012);
        cairo_stroke(cr);
    }
    cairo_arc(cr, c, c, r * 0.3, 0, 2 * pi);
    rgb(cr, n > 13 ? 0x6d4c41 : 0xfdd835);
    cairo_fill(cr);
}

std::vector<Image> emoticonImages() {
    using Draw = void (*)(cairo_t*, double, int);
    constexpr double side = 160;  // as the tiles they lie on
    const Draw sets[] = {faceSticker, heartOrStar, flower};
    std::vector<Image> list;
    for (int set = 1; set <= 3; ++set)
        for (int n = 1; n <= 26; ++n) {
            Image im{"Assets/Emoticons/Emoji_Set_" + std::to_string(set) + "_" + std::to_string(n) + ".png", side, side,
                     "", {}};
            const Draw draw = sets[set - 1];
            im.canvas = [draw, n](cairo_t* cr, const platform::Fonts&, double w, double) { draw(cr, w, n); };
            list.push_back(std::move(im));
        }
    return list;
}

// The busy overlay's spinner (Assets/Miscellaneous/spinner1..8): eight spokes, the lead
// spoke one step further clockwise in each frame and those behind it fading.
std::vector<Image> spinnerImages() {
    std::vector<Image> list;
    for (int frame = 1; frame <= 8; ++frame)
        list.push_back({"Assets/Miscellaneous/spinner" + std::to_string(frame) + ".png", 64, 64, "",
                        [frame](Pen& p) {
                            double r, g, b, a;
                            cairo_pattern_get_rgba(cairo_get_source(p.cr()), &r, &g, &b, &a);
                            for (int spoke = 0; spoke < 8; ++spoke) {
                                const int behind = (frame - 1 - spoke + 8) % 8;
                                const double angle = -pi / 2 + spoke * pi / 4;
                                cairo_set_source_rgba(p.cr(), r, g, b, a * (1 - behind * 0.11));
                                p.move(0.5 + 0.2 * std::cos(angle), 0.5 + 0.2 * std::sin(angle));
                                p.line(0.5 + 0.44 * std::cos(angle), 0.5 + 0.44 * std::sin(angle));
                                p.stroke(1.6);
                            }
                        }});
    return list;
}

std::vector<Image> controlImages() {
    const std::string s = "Assets/Sliders/";
    constexpr double barWidth = 720, barHeight = 80, stop = 9;
    std::vector<Image> list = {
        {"Assets/Buttons/checkBoxOn.png", 64, 64, "", checkBoxOn},
        {"Assets/Buttons/checkBoxOff.png", 64, 64, "", checkBoxOff},
    };
    Image bar{s + "sliderBackground.png", barWidth, barHeight, "", {}};
    bar.canvas = sliderBar;
    list.push_back(std::move(bar));
    for (int choices = 2; choices <= 4; ++choices) {
        const double w = barWidth / choices - 2 * stop, h = barHeight - 2 * stop;
        const std::string name = s + "sliderThumb" + std::to_string(choices);
        Image thumb{name + ".png", w, h, "", {}};
        thumb.canvas = sliderThumb;
        list.push_back(std::move(thumb));
        Image mask{name + "Mask.png", w, h, "", {}};
        mask.canvas = sliderThumbMask;
        list.push_back(std::move(mask));
    }
    return list;
}

// The sprite sheets at their plain content size, and the particle images.
std::vector<Image> spriteSheetImages() {
    using Canvas = std::function<void(cairo_t*, const platform::Fonts&, double, double)>;
    auto canvas = [](std::string path, double w, double h, Canvas draw) {
        Image im{std::move(path), w, h, "", {}};
        im.canvas = std::move(draw);
        return im;
    };
    const std::string particles = "Assets/Particles/";
    std::vector<Image> list = {
        canvas("Assets/SpriteSheets/puffAnimation.png", 256, 232, puffSheet),
        canvas(particles + "fireball_medium.png", 128, 128, fireballMedium),
        canvas(particles + "fireball_bright.png", 128, 128, fireballBright),
        canvas(particles + "smoke1_light_dark.png", 128, 128, smokeLightDark),
        canvas(particles + "sparks1.png", 128, 128, sparksBurst),
        canvas(particles + "smoke5.png", 128, 128, smokeLight),
        canvas(particles + "spark.png", 8, 32, sparkStreak),
        canvas(particles + "splat_cake.png", 128, 128, splatCake),
        canvas(particles + "splat_white.png", 128, 128, splatWhite),
    };
    for (const auto& [n, lean] : {std::pair{9, -0.12}, std::pair{10, 0.0}, std::pair{11, 0.12}})
        list.push_back(canvas(particles + "flame" + std::to_string(n) + ".png", 64, 128,
                              [lean](cairo_t* cr, const platform::Fonts&, double w, double h) {
                                  flameTongue(cr, w, h, lean);
                              }));
    return list;
}

// The statistics card's icons (Assets/StatsIcons/).
std::vector<Image> statsIconImages() {
    const std::string s = "Assets/StatsIcons/";
    return {
        {s + "iconWon.png", 92, 85, "", statCup},
        {s + "iconDrawn.png", 92, 85, "", statDrawn},
        {s + "iconLost.png", 92, 85, "", statLost},
        {s + "iconResigned.png", 92, 85, "", statResigned},
        {s + "iconDeclined.png", 92, 85, "", statDeclined},
    };
}

std::vector<Image> images() {
    const std::string b = "Assets/Buttons/";
    auto boardButton = [&](int n) {
        return Image{b + "buttonBoard" + std::to_string(n) + ".png", 85, 85, "", [n](Pen& p) { boardSize(p, n); }};
    };
    std::vector<Image> list = {
        // The game toolbar, its next-game button and the game screen's navigation bar.
        {b + "shuffleButton.png", 85, 85, "SHUFFLE", shuffle},
        {b + "recallButton.png", 85, 85, "RECALL", recall},
        {b + "swapButton.png", 85, 85, "SWAP", swap},
        {b + "passButton.png", 85, 85, "PASS", pass},
        {b + "playButton.png", 85, 85, "PLAY", play},
        {b + "nextGameButton.png", 120, 85, "NEXT GAME", nextGame},
        {b + "zoomOutButton.png", 80, 80, "", [](Pen& p) { magnifier(p, false); }},
        {b + "zoomInButton.png", 80, 80, "", [](Pen& p) { magnifier(p, true); }},
        {b + "moreButton.png", 70, 70, "", more},
        // The game screen's more bar.
        {b + "refreshButton.png", 85, 85, "REFRESH", refresh},
        {b + "chatButton.png", 85, 85, "CHAT", chat},
        {b + "statsButton.png", 85, 85, "STATS", stats},
        {b + "rulesButton.png", 85, 85, "RULES", rules},
        {b + "resignButton.png", 85, 85, "RESIGN", resign},
        {b + "debugButton.png", 85, 85, "DEBUG", debugBug},
        // Navigation bar buttons.
        {b + "backButton.png", 80, 80, "", [](Pen& p) { chevron(p, true); }},
        {b + "doneButton.png", 80, 80, "", done},
        {b + "composeButton.png", 80, 80, "", compose},
        {b + "keyboardButton.png", 80, 80, "", keyboardButton},
        {b + "buttonPlayVideo.png", 80, 80, "", playVideo},
        {b + "cellAccessoryArrow.png", 80, 80, "", [](Pen& p) { chevron(p, false); }},
        // The account, new-match and messaging toolbars.
        {b + "createButton.png", 85, 85, "CREATE", create},
        {b + "updateButton.png", 85, 85, "UPDATE", update},
        {b + "deleteButton.png", 85, 85, "DELETE", trash},
        {b + "resetButton.png", 85, 85, "RESET", reset},
        {b + "helpButton.png", 85, 85, "HELP", help},
        {b + "buttonInvite.png", 85, 85, "INVITE", invite},
        {b + "buttonRack.png", 85, 85, "TILES", rack},
        {b + "buttonPalette_en_GB.png", 85, 85, "COLOURS", palette},
        {b + "buttonPalette_en_US.png", 85, 85, "COLORS", palette},
        {b + "buttonShare.png", 85, 85, "SHARE", share},
        // The messaging screen's more bar.
        boardButton(15),
        boardButton(13),
        boardButton(11),
        boardButton(9),
        boardButton(7),
        {b + "buttonToggleQwerty.png", 85, 85, "QWERTY", toggleQwerty},
        // The main menu.
        {b + "loginButton.png", 85, 85, "LOGIN", [](Pen& p) { doorArrow(p, true); }},
        {b + "logoutButton.png", 85, 85, "LOGOUT", [](Pen& p) { doorArrow(p, false); }},
        {b + "messageButton.png", 96, 85, "", message},
        // Share targets.
        {b + "buttonEmail.png", 103, 85, "EMAIL", email},
        {b + "buttonPhotos.png", 103, 85, "PHOTOS", photos},
        {b + "buttonTwitter.png", 103, 85, "TWITTER", bird},
        {b + "buttonFacebook.png", 103, 85, "FACEBOOK", socialNetwork},
        // Player icons (tinted in the player colours).
        {b + "playerButton.png", 140, 140, "", playerDisc, true},
        {b + "playerButtonStroke.png", 113, 113, "", playerRing, true},
        {"Assets/Miscellaneous/crown.png", 95.2, 95.2 / 1.86206897, "", {}, true, crown},
        {"Assets/Miscellaneous/movePointer.png", 11, 11, "", movePointer, true, {}, platform::Color{1, 1, 1, 1}},
        {"Assets/Miscellaneous/newChatMessageIcon.png", 70, 70, "", newChatMessage, true},
        {"Assets/Miscellaneous/plusSymbol.png", 40, 40, "", plusSymbol},
        {"Assets/Miscellaneous/chatBubblePointerLeft.png", 18, 18, "", [](Pen& p) { chatBubblePointer(p, false); },
         true, {}, platform::Color{1, 1, 1, 1}},
        {"Assets/Miscellaneous/chatBubblePointerRight.png", 18, 18, "", [](Pen& p) { chatBubblePointer(p, true); },
         true, {}, platform::Color{1, 1, 1, 1}},
        // The match list and the opponent finder.
        {"Assets/Miscellaneous/pullToRefreshArrow.png", 85, 85, "", pullArrow},
        {"Assets/Miscellaneous/backerBadge.png", 85, 85, "BACKER", backerBadge},
        // The picture an invitation mail carries.
        {"Assets/Miscellaneous/challengeMessage.png", 300, 300, "PLAY WENDRAKE", email},
    };
    for (auto& im : boardImages()) list.push_back(std::move(im));
    for (auto& im : tileImages()) list.push_back(std::move(im));
    for (auto& im : spinnerImages()) list.push_back(std::move(im));
    for (auto& im : emoticonImages()) list.push_back(std::move(im));
    for (auto& im : controlImages()) list.push_back(std::move(im));
    for (auto& im : spriteSheetImages()) list.push_back(std::move(im));
    for (auto& im : statsIconImages()) list.push_back(std::move(im));
    return list;
}

// Draws one image at `scale` device pixels per design unit.
cairo_surface_t* render(const Image& im, double scale, const platform::Fonts& fonts, platform::Color ink) {
    const int pw = static_cast<int>(std::ceil(im.width * scale - 1e-9));
    const int ph = static_cast<int>(std::ceil(im.height * scale - 1e-9));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, pw / im.width, ph / im.height);
    if (im.canvas) {
        im.canvas(cr, fonts, im.width, im.height);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        return s;
    }

    double side, left, top;
    if (!im.caption.empty()) {
        side = std::min(im.width - 8, im.height - kCaptionBand - 4);
        left = (im.width - side) / 2;
        top = 3;
    } else {
        const double margin = im.edgeToEdge ? 0 : kMarginShare * std::min(im.width, im.height);
        side = std::min(im.width, im.height) - 2 * margin;
        left = (im.width - side) / 2;
        top = (im.height - side) / 2;
    }
    cairo_save(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, side, side);
    Pen pen(cr, fonts, side, ink);
    im.draw(pen);
    cairo_restore(cr);

    if (!im.caption.empty()) {
        const platform::TextObject t(std::shared_ptr<const platform::Fonts>(&fonts, [](const platform::Fonts*) {}),
                                     im.caption, kCaptionFont, kCaptionSize);
        PangoRectangle box;
        pango_layout_get_extents(t.layout(), &box, nullptr);
        const double iw = box.width / double(PANGO_SCALE), ih = box.height / double(PANGO_SCALE);
        const double fit = std::min(1.0, (im.width - 4) / iw);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, ink.r, ink.g, ink.b, ink.a);
        cairo_translate(cr, im.width / 2, im.height - kCaptionBand / 2 - 1);
        cairo_scale(cr, fit, fit);
        cairo_move_to(cr, -box.x / double(PANGO_SCALE) - iw / 2, -box.y / double(PANGO_SCALE) - ih / 2);
        pango_cairo_show_layout(cr, t.layout());
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

std::string variantPath(const std::string& path, const char* suffix) {
    const auto dot = path.rfind('.');
    return path.substr(0, dot) + suffix + path.substr(dot);
}

// Merges the sizes into the table, keeping every other entry; keys stay sorted.
bool writeSizes(const fs::path& file, const std::vector<Image>& list) {
    nlohmann::json table = nlohmann::json::object();
    if (std::ifstream in(file); in) {
        std::stringstream text;
        text << in.rdbuf();
        auto read = nlohmann::json::parse(text.str(), nullptr, false);
        if (!read.is_object()) {
            std::cerr << "make_images: " << file << " is not a JSON object; not touched\n";
            return false;
        }
        table = std::move(read);
    }
    // Whole sizes are written as whole numbers.
    auto size = [](double v) {
        return v == std::floor(v) ? nlohmann::json(static_cast<long long>(v)) : nlohmann::json(v);
    };
    for (const auto& im : list) table[im.path] = {{"height", size(im.height)}, {"width", size(im.width)}};
    const fs::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << table.dump(2) << "\n";
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path resources = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(WD_SOURCE_DIR) / "resources");
    wd::Colors colors;
    colors.setColorsToDefault();
    const platform::Fonts fonts(resources / "fonts.conf");

    const auto list = images();
    int written = 0;
    for (const auto& im : list) {
        for (const auto& v : kVariants) {
            const fs::path file = resources / variantPath(im.path, v.suffix);
            std::error_code ec;
            fs::create_directories(file.parent_path(), ec);
            cairo_surface_t* s = render(im, v.scale, fonts, im.ink.value_or(colors.controlColor));
            const bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
            cairo_surface_destroy(s);
            if (!ok) {
                std::cerr << "make_images: cannot write " << file << "\n";
                return 1;
            }
            ++written;
        }
    }
    if (!writeSizes(resources / "imageSizes.json", list)) {
        std::cerr << "make_images: cannot write " << resources / "imageSizes.json" << "\n";
        return 1;
    }
    std::cout << "make_images: " << written << " files for " << list.size() << " images in " << resources << "\n";
    return 0;
}

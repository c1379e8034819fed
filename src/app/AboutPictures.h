// The pictures of the About box's slide show, drawn by the program itself:
// the maker's picture and one picture of each instrument, 249 x 183.
#pragma once

#include <QImage>
#include <string_view>

inline constexpr int AboutPictureWidth = 249, AboutPictureHeight = 183;

// By resource name: "ABOUT_QUOREL", "ABOUT_SCOPE", "ABOUT_SPECTR",
// "ABOUT_VOLT", "ABOUT_TRANS", "ABOUT_FUNC"; an unknown name gives the
// maker's picture.
QImage AboutPicture(std::string_view name);

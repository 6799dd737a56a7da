// The built-in pictures as the page hands them over: decoded by the browser from the same PNG
// files the desktop programs embed.
#pragma once

#include "surface.h"

namespace tessary::web {

enum class Picture : int { TileAtlas = 0, Good = 1, Out = 2 };

// The surface the page has filled in, or a blank one of the right size while it has not.
const Surface& PictureSurface(Picture picture);

}  // namespace tessary::web

// The Japanese fonts the windows name, mapped onto the fonts this system has.
#pragma once

namespace tessary {

// The windows name "ＭＳ Ｐゴシック"; maps it onto the IPA proportional Gothic so that every
// Japanese caption renders with real glyphs. Call once after the application object exists.
void InstallFontSubstitutes();

}  // namespace tessary

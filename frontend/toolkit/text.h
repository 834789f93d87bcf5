// Text of the screens, drawn in the current font and colour with its top row
// one below the given y.
#pragma once

namespace fe {

enum Justify { kJustifyLeft = 0, kJustifyRight = 1, kJustifyCentre = 2 };

// Draws text at x (left edge, right edge or centre by justify). A text that
// is a single blank draws nothing and only moves the position by its width.
void DrawText(const char* text, int x, int y, int justify = kJustifyLeft);
// The same with "[" and "]" around the text in colour 15.
void DrawBracketText(const char* text, int x, int y, int justify = kJustifyRight);
int TextWidth(const char* text);

}  // namespace fe

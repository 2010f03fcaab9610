#pragma once

class QPlainTextEdit;

// Keeps the layout of every long line of box's text, so that a blinking cursor or a repaint
// doesn't work through the whole line again. QTextLayout otherwise drops what it worked out about
// a paragraph once it has laid it out, and finding the cursor's place on the screen then takes
// the character properties and script runs of the whole paragraph: on a line of 10 MB, a second
// at every blink, and seconds for the first paint of a new result, after the wait pointer has
// gone.
void KeepLongLinesLaidOut(QPlainTextEdit& box);

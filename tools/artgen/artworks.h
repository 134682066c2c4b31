// The groups of pictures the generator draws, each adding its pictures to the book.
#pragma once

#include "art_kit.h"

namespace ortex::art {

// Window backgrounds, decorative pictures and the logo (resources/ui).
void DrawScenes(TArtBook& book);
// The bench's instruments and wiring pictures (resources/ui); needs the bench background.
void DrawDevices(TArtBook& book);
// Every button face and the five done pictures; needs the backgrounds the buttons sit on.
void DrawButtons(TArtBook& book);
// The theory figures and loopback diagrams (content/Рисунки).
void DrawDiagrams(TArtBook& book);
// The six images of the application icon (resources/ui).
void DrawIcon(TArtBook& book);

// The thumbs-up hand of the stage buttons, fitted into box.
void PaintThumbsUp(QPainter& painter, const QRectF& box);

}  // namespace ortex::art

// Helpers that the windows use to build their controls from the stored pictures.
#pragma once

#include <QRadioButton>
#include <QString>
#include <functional>
#include <QWidget>

#include "platform/controls.h"
#include "widgets/eff_button.h"

namespace ortex {

// Gives the button its two stored faces ":/ui/<face>_leave.bmp" and ":/ui/<face>_enter.bmp",
// decoded when the button is first drawn, faded or read (a damaged one: the error box after that
// drawing, and the face stays empty), and names the button by the caption painted into them, for
// screen readers.
void SetFaces(TEffectButton* button, const QString& face, const QString& caption);

// A TEffectButton with its designer name, geometry, faces and fade interval.
TEffectButton* MakeButton(QWidget* parent, const char* name, int left, int top, int width,
                          int height, const QString& face, const QString& caption,
                          int interval = 300);

// A picture area showing a stored picture (or nothing, when resource is empty).
TImage* MakeImage(QWidget* parent, const char* name, int left, int top, int width, int height,
                  const QString& resource = {});

// Binds handler, through the event binding, to the option's becoming the selected one; choosing
// the option that is already selected reports nothing.
void OnSelected(QRadioButton* option, std::function<void()> handler);

}  // namespace ortex

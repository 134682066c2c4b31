// The three kinds of message box the program shows.
#pragma once

#include <QString>
#include <functional>

namespace ortex {

enum class TBoxKind { System, Info, Error };

struct TShownBox {
    TBoxKind Kind;
    QString Title;
    QString Text;
};

// The system message box: no owner, the title, the text, one OK button, no icon.
void ShowSystemMessage(const QString& title, const QString& text);
// The information box: caption "Ортекс", the text, one OK button.
void ShowInfoBox(const QString& text);
// The error box: caption "Ортекс", error icon, the text, one OK button.
void ShowErrorBox(const QString& text);

// For tests: called with each box once it is on screen inside its own modal loop; the box is
// then closed as if OK had been pressed. An empty observer restores the normal behaviour.
using TBoxObserver = std::function<void(const TShownBox&)>;
void SetMessageBoxObserver(TBoxObserver observer);

}  // namespace ortex

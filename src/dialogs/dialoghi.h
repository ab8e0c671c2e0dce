#pragma once

#include <functional>
#include <QString>

// Every message and question of the program goes through ShowDialog. Letters as the callers
// pass them: Icons "I", "?", "!", "S"; Buttons "O", "SN", "SNA"; FocusButton one of them.
// Result: 1 OK, 6 SI, 7 NO, 2 Annulla or close box.
int ShowDialog(const QString& caption, const QString& icons, const QString& buttons,
               const QString& focusButton, const QString& heading, const QString& message,
               const QString& note);

// One recorded call, for tests.
struct DialogCall {
    QString caption, icons, buttons, focusButton, heading, message, note;
};

// Tests install a responder: while one is set, ShowDialog records the call and returns the
// responder's answer instead of showing the window.
using DialogResponder = std::function<int(const DialogCall&)>;
void SetDialogResponder(DialogResponder responder);

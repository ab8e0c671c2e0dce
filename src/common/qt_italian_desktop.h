#pragma once

// The platform's own dialogs (font, colour, open, save, printer) and texts (a line edit's
// menu, standard buttons) in Italian, whatever language the desktop runs in: Zenfa is an
// Italian program throughout. The program's own texts and numbers do not go through Qt's
// translation or locale, so they stay as they are.
//
// Call once the QApplication exists, before the first window is made. Calling it again does
// nothing. False when Qt's Italian translation is not installed (the dialogs then stay in
// the platform's language); the rest is done all the same.
bool UseItalianDesktop();

// The classic Windows faces that the settings and the windows name are not on a Linux
// machine: each is drawn, on screen and in print, with the metric-compatible face Debian
// ships, so texts keep the widths they were laid out for. The names themselves are kept.
void MapClassicFaces();

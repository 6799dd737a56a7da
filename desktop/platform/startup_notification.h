// The launcher's startup notification: the busy cursor a desktop shows from the click on a menu
// entry until the program it started shows a window. A second start shows none, so it ends the
// notification itself.
#pragma once

#include <QByteArray>

namespace tessary {

// What the desktop handed this start to tie it to its launch.
struct StartupToken {
    // X11: the startup-notification id of DESKTOP_STARTUP_ID.
    QByteArray startupId;
    // Wayland: the activation token of XDG_ACTIVATION_TOKEN, used up by the window activated
    // with it.
    QByteArray activationToken;
};

// Read before the application object is made: the toolkit takes the variables for the first
// window it shows, and a second start shows none.
StartupToken StartupTokenOfThisStart();

// The startup-notification message that ends the launch `startupId`: "remove: ID=...", its
// value quoted where it holds a space, a quote or a backslash.
QByteArray StartupRemoveMessage(const QByteArray& startupId);

// Ends this start's notification on an X11 display: the remove message, broadcast to the root
// window as client messages of 20 bytes. Nothing without an id or without an X11 display. A
// Wayland token cannot be withdrawn; it ends when a window is activated with it (the running
// copy, when it is brought forward) or at the desktop's own timeout.
void EndStartupNotification(const StartupToken& token);

}  // namespace tessary

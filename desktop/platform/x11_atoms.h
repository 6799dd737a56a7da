// An X11 atom by its name, over the connection's own calls; shared by the program that ends a
// startup notification and the test tool that hears it.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tessary {

// XCB_ATOM_NONE when the server did not answer.
inline xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace tessary

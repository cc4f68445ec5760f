// The display's color profile on X: the root window's _ICC_PROFILE property (the
// profile of the first screen, as color-managed desktops set it).
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

#include "platform/backend/qt/qtbackendimpl.h"

namespace qtbackend {

namespace {

// Profiles larger than this are not taken (no display profile is near it).
constexpr std::uint32_t MaxProfileBytes = 16u << 20;

}  // namespace

std::vector<BYTE> QtBackend::DisplayColorProfile() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return {};
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return {};
  static const char name[] = "_ICC_PROFILE";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
  if (!atom) return {};
  const xcb_atom_t property = atom->atom;
  std::free(atom);
  if (property == XCB_ATOM_NONE) return {};
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, screen->root, property, XCB_GET_PROPERTY_TYPE_ANY, 0, MaxProfileBytes / 4), nullptr);
  if (!reply) return {};
  std::vector<BYTE> profile;
  if (reply->format == 8 && reply->bytes_after == 0) {
    const auto* bytes = static_cast<const BYTE*>(xcb_get_property_value(reply));
    profile.assign(bytes, bytes + xcb_get_property_value_length(reply));
  }
  std::free(reply);
  return profile;
}

}  // namespace qtbackend

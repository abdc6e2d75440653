/*
 * Relays calls and events between the host's UTF-16 and the movie's WTF-8, converting names and
 * texts on the way.
 */
#include "host/ShockwaveFlash.h"

#include "host/Utf.h"

namespace host {

TShockwaveFlash::TShockwaveFlash(platform::Services svc) : player(svc), movie(player) {
  player.onFSCommand = [this](const std::string& verb, const std::string& arg) {
    // Tested at each event, so the handler may be assigned after construction; commands raised
    // before that are dropped.
    if (OnFSCommand) OnFSCommand(wtf8ToUtf16(verb), wtf8ToUtf16(arg));
  };
}

void TShockwaveFlash::Play() { player.start(); }

void TShockwaveFlash::SetVariable(const std::u16string& name, const std::u16string& value) {
  movie.setVariable(utf16ToWtf8(name), utf16ToWtf8(value));
}

std::u16string TShockwaveFlash::GetVariable(const std::u16string& name) {
  std::string text;
  if (!movie.getVariable(utf16ToWtf8(name), text)) return {};
  return wtf8ToUtf16(text);
}

}  // namespace host

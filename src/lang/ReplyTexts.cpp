/*
 * Gives the reply composer's unknown-server message; it ends in ": " so the sender box text
 * follows directly.
 */
#include "lang/ReplyTexts.h"

namespace pv::lang {

std::string_view noSuchOutgoingServer(Language language) {
    return language == Language::Ger ? "Kein gespeicherter Postausgangsserver heißt so: "
                                     : "No stored outgoing server has this name: ";
}

} // namespace pv::lang

/*
 * Gives the support window's text as a literal of static storage, so the returned view never
 * dangles. It is German only for Language::Ger and English otherwise.
 */
#include "lang/SupportText.h"

namespace pv::lang {

std::string_view supportText(Language language) {
    return language == Language::Ger
               ? "Pruneview ist kostenlos. Wenn es Ihnen Zeit spart, erzählen Sie anderen davon, "
                 "melden Sie, was besser sein könnte, oder schicken Sie dem Autor eine Postkarte."
               : "Pruneview is free. If it saves you time, tell a friend about it, report what "
                 "could be better, or send the author a postcard.";
}

} // namespace pv::lang

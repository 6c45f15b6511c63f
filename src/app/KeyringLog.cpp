/*
 * Builds a keyring log line from a per-language lead text, the entry's key and the keyring's
 * reason.
 */
#include "app/KeyringLog.h"

#include "lang/KeyringTexts.h"

namespace pv::app {

std::string keyringLogLine(lang::Language language, const accounts::VaultTrouble& trouble) {
    using Kind = accounts::VaultTrouble::Kind;
    const lang::KeyringTexts& texts = lang::keyringTexts(language);
    // Maps each trouble kind to its text member. Example: NotStored gives notStored, a space, the
    // key and " (reason)"; a kind missing here leaves the lead empty.
    static constexpr struct {
        Kind kind;
        std::string_view lang::KeyringTexts::*text;
    } kLines[] = {
        {Kind::NotRead, &lang::KeyringTexts::notRead},
        {Kind::NotStored, &lang::KeyringTexts::notStored},
        {Kind::NotRemoved, &lang::KeyringTexts::notRemoved},
    };
    std::string line;
    for (const auto& row : kLines)
        if (row.kind == trouble.kind)
            line = texts.*row.text;
    return line + " " + trouble.key + " (" + trouble.reason + ")";
}

} // namespace pv::app

#pragma once

#include "filters/RuleMeaning.h"
#include "filters/RuleRecord.h"
#include "lang/Language.h"
#include "lang/RuleWords.h"
#include "mail/message/HeaderField.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pv::filters {

// True when the rule record is satisfied by the raw header (the header lines as received, up to
// the terminating "."). The field's value is read as the message list reads it (HeaderField) and
// compared twice: as the header holds it, encoded words and all, and decoded as the list shows it
// (in UTF-8, like the parameter the rule editor stores); either match satisfies the rule. The
// comparison is case-sensitive and the parameter is not trimmed; an empty parameter never
// satisfies includes, begins or ends. `words` are the words the record's indices are read through;
// every language's words mean the same, so the result never depends on them. A record that cannot
// be resolved (see ruleProblem) matches nothing. Never throws for a bad record.
bool FilterMatches(std::string_view record, std::string_view header,
                   const lang::RuleWords& words = lang::builtInRuleWords());

// A rule record read once, for testing it against many headers.
class ReadRule {
public:
    explicit ReadRule(std::string_view record,
                      const lang::RuleWords& words = lang::builtInRuleWords());
    // Why the record cannot be used, if it cannot.
    std::optional<RuleProblem> problem() const { return problem_; }
    // FilterMatches(record, header, words) for the header these fields are read from.
    bool matches(const message::HeaderFields& header) const;

private:
    std::optional<RuleProblem> problem_;
    std::optional<RuleField> field_;
    std::optional<Comparison> comparison_;
    std::string parameter_;
};

// The filter pass of one connection. A stored rule that cannot be resolved is skipped, and the
// log is told about it once per connection, so a broken rule neither deletes mail nor stops the
// fetch. Make a new one (or call reset) for every connection.
class ConnectionFilter {
public:
    struct Verdict {
        bool filtered = false;
        // A log line for each broken rule not reported before in this connection.
        std::vector<std::string> logLines;
    };

    // Tries every rule in order (none is skipped after a match) against one raw header.
    Verdict test(const std::vector<std::string>& rules, std::string_view header,
                 lang::Language language);
    Verdict test(const std::vector<std::string>& rules, const message::HeaderFields& header,
                 lang::Language language);
    void reset() { reported_.clear(); }

private:
    std::set<std::string, std::less<>> reported_;
    // The rules as last tested, and each read once: they rarely change within a connection.
    std::vector<std::string> records_;
    std::vector<ReadRule> read_;
};

// The log line for a rule that was skipped: "-- Skipping filter rule "<record>": <reason>".
std::string skippedRuleLogLine(std::string_view record, lang::Language language);

} // namespace pv::filters

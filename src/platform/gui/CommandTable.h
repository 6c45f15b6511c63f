#pragma once

#include <QString>
#include <span>
#include <string_view>

namespace pv::platform::gui {

// One row of a command table: a component name and the command that it runs on its context (the
// program, or the commands object of a subsystem).
template <class Context> struct CommandRow {
    std::string_view name;
    void (*run)(Context& context);
};

// The commands of a routine, in the order in which their names are compared.
template <class Context> using CommandTable = std::span<const CommandRow<Context>>;

// Runs the command of the first row with that name (exact, case-sensitive); false when no row has
// it, and nothing is run.
template <class Context>
bool runCommand(CommandTable<Context> table, Context& context, const QString& name) {
    for (const CommandRow<Context>& row : table) {
        if (name == QLatin1String(row.name.data(), static_cast<qsizetype>(row.name.size()))) {
            row.run(context);
            return true;
        }
    }
    return false;
}

} // namespace pv::platform::gui

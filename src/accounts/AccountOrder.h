#pragma once

#include <string>
#include <vector>

namespace pv::accounts {

// Sorts records ascending by their whole text, without regard to case, in the collation of the
// user's locale. Records that compare equal keep their order.
void sortAccountRecords(std::vector<std::string>& records);

} // namespace pv::accounts

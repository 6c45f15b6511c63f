/*
 * Orders account records by the locale's collation, ignoring case. The stable sort keeps records
 * that differ only in case in their former order.
 */
#include "accounts/AccountOrder.h"

#include <QCollator>
#include <QString>
#include <algorithm>

namespace pv::accounts {

void sortAccountRecords(std::vector<std::string>& records) {
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(
        records.begin(), records.end(), [&collator](const std::string& a, const std::string& b) {
            return collator.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
        });
}

} // namespace pv::accounts

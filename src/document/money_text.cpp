/*
 * Builds and reads the fixed-width money texts, in which the name fills exactly 10 characters and
 * the amount follows one blank.
 */
#include "money_text.h"

#include "core/numeric.h"
#include "records.h"

bool HasMoneyText(int32_t Kind) {
    return Kind == ItemKind::Income || Kind == ItemKind::Expense;
}

QString MakeMoneyText(const QString& Name, const QString& Amount) {
    // Example: "Rent" and "500" give "Rent" padded to 10 characters, a blank, then "500"; the
    // amount starts at index 11.
    return Name.left(10).leftJustified(10, u' ') + u' ' + Amount;
}

QString MoneyName(const QString& Text) {
    return rt::TrimBlanks(Text.left(10));
}

bool MoneyNameIs(const QString& Text, QStringView Name) {
    return rt::TrimBlanks(QStringView(Text).left(10)) == Name;
}

double MoneyAmount(const QString& Text) {
    // Read in place: the totals read every money item of a year.
    return Text.size() <= 10 ? 0 : rt::Val(QStringView(Text).sliced(10));
}

#include "client/ovFileListRows.h"

QString TLocalFileRow::ColumnText(int AColumn) const
{
    switch (AColumn) {
    case 0:
        return Name;
    case 1:
        return SizeText;
    case 2:
        return DateText;
    case 3:
        return TypeName;
    default:
        return QString();
    }
}

#pragma once
// Date and time fields where digits typed after a click take: a click selects the part it lands
// in (hour, minute, day, ...), so that the digits replace that part. Left alone, the click only
// places the caret, and the digits go in beside the old ones: "14" typed before the hour "8"
// makes 18, after it the minutes.
class QDateTimeEdit;

/// A plain click into AEdit's text selects the part under the caret.
void SelectSectionOnClick(QDateTimeEdit *AEdit);

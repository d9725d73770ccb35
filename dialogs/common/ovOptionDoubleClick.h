#pragma once
// Option lists where a double click on an option chooses it and presses OK, when OK is enabled.
class QAbstractButton;
class QPushButton;

/// A double click on AOption clicks AOK while AOK is enabled.
void AcceptOnDoubleClick(QAbstractButton *AOption, QPushButton *AOK);

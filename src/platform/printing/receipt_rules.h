#pragma once

#include <QtGlobal>

// The choices about the receipt and its printing that the printer protocol and the document layouts leave
// open, decided once here. Those that are not a value are decided where the comment says:
// - A centred or right-aligned column is placed by the width of its text as printed, after any cut
//   (EscPosBuilder::row).
// - The QR code is preceded by the same style commands as a text, FS . included (EscPosBuilder::qrCode).
// - An amount too wide for its column drops "R$ "; still too wide, the item's values move to a second row
//   of four equal columns; wider yet, the receipt fails (ReceiptLayout).
//   On that second row the empty-discount text "R$ 00,00" has room and prints whole.
// - Only descriptions, names and the empty-discount text are ever cut; the QR-code text goes through the same
//   replacements and control-character rule as every text (EscPosBuilder::encode).
// - A character outside Latin-1 that no replacement covers prints as "?": one emoji or foreign letter in a name
//   never costs the sale its receipt (EscPosBuilder::encode).
// - Quantities keep their leading zero below one ("0.5"), rounded to two decimals (ReceiptLayout).
// - An emission date that cannot be read fails the receipt, as an unreadable number does (ReceiptLayout).
// - "Data de emissão" prints the date in the offset it was written with (ReceiptLayout).
// - The CF-e emission text is built only from an eight-digit dEmi and a six-digit hEmi (readFiscalXml).
// - A blank wanted printer is asked for before the printers are listed, so the choice is asked for a second
//   time only when the chosen printer disappeared meanwhile (ReceiptPrinter).
// - Esc closes the printer choice as "CANCELAR" does; a tap beside it does not (PrinterSelectionDialog).
// - After a failure inside a print job the page and the document are ended when they were started, and
//   the printer is closed when it was opened (RawPrinter).
namespace ReceiptRules {

// ESC E takes the numbers 1 and 0, not the digits "1" and "0"; printers read only its lowest bit.
constexpr char boldOn = 0x01;
constexpr char boldOff = 0x00;

// GS ( k holds the length in two bytes; the printers' QR store takes at most 7089 bytes.
constexpr int qrMaxDataBytes = 7089;

// No column holds an amount of 16 integer digits or more.
constexpr double largestAmount = 1e15;

// The authorised XML is outside input: longer documents are not read.
constexpr qsizetype fiscalXmlMaxChars = 2 * 1024 * 1024;

} // namespace ReceiptRules

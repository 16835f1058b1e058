#pragma once

#include <QBrush>
#include <QColor>
#include <QRectF>
#include <QString>

class QApplication;

// The one look of the application: light, brand colour 0xFF00374B. Screens read colours from here.
namespace Theme {
inline const QColor primary = QColor::fromRgba(0xFF00374B);
inline const QColor onPrimary = Qt::black;
inline const QColor secondary = Qt::white;
inline const QColor onSecondary = Qt::black;
inline const QColor error = QColor::fromRgba(0xFFF44336);
inline const QColor onError = Qt::white;
inline const QColor surface = Qt::white;
inline const QColor onSurface = Qt::black;
inline const QColor background = Qt::white;
inline const QColor onBackground = QColor::fromRgba(0x45838383);
inline const QColor lightPrimary = QColor(86, 157, 201);
inline const QColor disabled = QColor(153, 153, 153);
inline const QColor inputBorder = Qt::black;
inline const QColor inputFocusedBorder = QColor::fromRgba(0xFF000305);
inline const QColor cursor = Qt::black;
inline const QColor selection = QColor::fromRgba(0xFFEEEEEE);
// Behind modal layers: black at 54 %.
inline const QColor barrier = QColor(0, 0, 0, 138);
inline const QColor text87 = QColor(0, 0, 0, 222);
// The brand gradient runs from this dark blue to the primary colour (dialog headers, the login panel).
inline const QColor gradientStart = QColor::fromRgba(0xFF002535);
// The brighter brand blue: the login panel's far corner and its button's hover.
inline const QColor primaryBright = QColor::fromRgba(0xFF005A7A);
// The forms' own red and green (field errors, their error alert, the success snackbar).
inline const QColor formError = QColor::fromRgba(0xFFDC2626);
inline const QColor success = QColor::fromRgba(0xFF16A34A);

// The rest of the palette: a name for what a colour is for where it has one role, a plain hue scale for the
// others (grey500 is Material's, coolGrey500 and slate500 the cooler greys). Near shades stay apart on purpose.
// ---- palette (generated from the colour map; one colour, one name) ----
inline constexpr QColor text {0x11, 0x18, 0x27}; // titles and names on white
inline constexpr QColor textMuted {0x6B, 0x72, 0x80}; // captions, secondary lines, their icons
inline constexpr QColor border {0xE5, 0xE7, 0xEB}; // card outlines, rules, table lines
inline constexpr QColor divider {0xE6, 0xE8, 0xEB}; // the pickers' lines
inline constexpr QColor fieldBorder {0xD0, 0xD4, 0xD9}; // the pickers' and the schedule form's fields
inline constexpr QColor formFieldBorder {0xC9, 0xCE, 0xD4}; // the customer form's fields
inline constexpr QColor cardSurface {0xFA, 0xFB, 0xFC}; // the pickers' cards
inline constexpr QColor cardHover {0xF3, 0xF7, 0xF9}; // a picker card or row under the mouse
inline constexpr QColor cardBorder {0xE1, 0xE4, 0xE7};
inline constexpr QColor sectionSurface {0xF8, 0xF9, 0xFA}; // the appointment details' sections
inline constexpr QColor hoverTint {0xF1, 0xF5, 0xF7}; // flat buttons under the mouse
inline constexpr QColor fieldFill {0xF3, 0xF6, 0xF8}; // the register dialogs' money and note boxes
inline constexpr QColor fieldDisabledFill {0xF5, 0xF6, 0xF7};
inline constexpr QColor disabledBorder {0xE8, 0xEA, 0xED};
inline constexpr QColor avatarRing {0xD6, 0xDA, 0xDE};
inline constexpr QColor avatarFill {0xE3, 0xEC, 0xF0};
inline constexpr QColor thumbnailFill {0xF0, 0xF1, 0xF3};
inline constexpr QColor shareTrack {0xEC, 0xEE, 0xF0};
inline constexpr QColor ruleFill {0xEE, 0xF0, 0xF2};
inline constexpr QColor rowSelected {0xF7, 0xF9, 0xFA};
inline constexpr QColor primaryHover {0x0A, 0x4A, 0x62};
inline constexpr QColor primaryDeep {0x00, 0x1E, 0x2A};
inline constexpr QColor primaryDisabled {0x4D, 0x73, 0x81};
inline constexpr QColor primaryTint {0xE8, 0xF1, 0xF8};
inline constexpr QColor chipTint {0xE3, 0xEC, 0xEF};
inline constexpr QColor cardTint {0xE3, 0xEE, 0xF2};
inline constexpr QColor pickerHover {0xE8, 0xEE, 0xF1}; // the date picker's buttons under the mouse
inline constexpr QColor choiceTint {0xE8, 0xF1, 0xFB}; // a chosen option in the schedule form
inline constexpr QColor fiscalConfirm {0x32, 0x4C, 0x62};
inline constexpr QColor loginCaption {0x33, 0x41, 0x4A};
inline constexpr QColor loginHeading {0x0D, 0x1B, 0x24};
inline constexpr QColor loginSubtitle {0x6B, 0x76, 0x80};
inline constexpr QColor loginFieldFill {0xF5, 0xF7, 0xF9};
inline constexpr QColor loginFieldBorder {0xDD, 0xE2, 0xE6};
inline constexpr QColor loginSelection {0xCF, 0xE3, 0xEE};
inline constexpr QColor loginDisabled {0xB9, 0xC1, 0xC7};
inline constexpr QColor leafTint {0xE6, 0xF4, 0xEA};
inline constexpr QColor warning {0xF5, 0x9E, 0x0B};
inline constexpr QColor warningText {0x7A, 0x4F, 0x01};
inline constexpr QColor warningIcon {0xB2, 0x6A, 0x00};
inline constexpr QColor sourceTabText {0x6D, 0x4C, 0x00};
inline constexpr QColor sourceTabIcon {0x8D, 0x6E, 0x00};
inline constexpr QColor confirmRedTint {0xFD, 0xEC, 0xEC};
inline constexpr QColor dangerTint {0xFE, 0xF2, 0xF2};
inline constexpr QColor dangerTintStrong {0xFE, 0xE2, 0xE2};
inline constexpr QColor dangerDark {0xB9, 0x1C, 0x1C};
inline constexpr QColor dangerDeep {0x7F, 0x1D, 0x1D};
inline constexpr QColor successTint {0xF0, 0xFD, 0xF4};
inline constexpr QColor successTintStrong {0xDC, 0xFC, 0xE7};
inline constexpr QColor successDeep {0x14, 0x53, 0x2D};
inline constexpr QColor chosenTint {0xEF, 0xF6, 0xFF};
inline constexpr QColor chosenBorder {0x93, 0xC5, 0xFD};
inline constexpr QColor chosenText {0x1D, 0x4E, 0xD8};
inline constexpr QColor saleBlue {0x25, 0x63, 0xEB};
inline constexpr QColor snackbar {0x32, 0x32, 0x32};
inline constexpr QColor scrollHandle {0xC4, 0xC9, 0xCF}; // the pickers' scroll bar handle
inline constexpr QColor statusBar {0x02, 0x15, 0x4B}; // the home status bar
inline constexpr QColor statusBarText {0xF6, 0xF6, 0xF7};
inline constexpr QColor drawerSelected {0x11, 0x58, 0x71}; // the home drawer's chosen section
inline constexpr QColor drawerIcon {0x44, 0x47, 0x4E};
inline constexpr QColor unitFallback {0x42, 0x76, 0xA0}; // a unit without a colour of its own
inline constexpr QColor blockRed {0x99, 0x1B, 0x1B}; // schedule blocks
inline constexpr QColor blockRedDeep {0x6B, 0x12, 0x12};
inline constexpr QColor loginIcon {0x6F, 0x7A, 0x83};
inline constexpr QColor cardMarked {0xE6, 0xEE, 0xF1}; // a chosen person card
inline constexpr QColor unitCardFill {0xF6, 0xF7, 0xF8};
inline constexpr QColor white {0xFF, 0xFF, 0xFF};
inline constexpr QColor black {0x00, 0x00, 0x00};
inline constexpr QColor grey100 {0xF5, 0xF5, 0xF5};
inline constexpr QColor grey200 {0xEE, 0xEE, 0xEE};
inline constexpr QColor grey300 {0xE0, 0xE0, 0xE0};
inline constexpr QColor grey400 {0xBD, 0xBD, 0xBD};
inline constexpr QColor grey500 {0x9E, 0x9E, 0x9E};
inline constexpr QColor grey600 {0x75, 0x75, 0x75};
inline constexpr QColor grey700 {0x61, 0x61, 0x61};
inline constexpr QColor grey800 {0x42, 0x42, 0x42};
inline constexpr QColor grey900 {0x21, 0x21, 0x21};
inline constexpr QColor greyF2 {0xF2, 0xF2, 0xF2};
inline constexpr QColor greyF1 {0xF1, 0xF1, 0xF1};
inline constexpr QColor greyF0 {0xF0, 0xF0, 0xF0};
inline constexpr QColor grey60 {0x60, 0x60, 0x60};
inline constexpr QColor grey55 {0x55, 0x55, 0x55};
inline constexpr QColor grey1F {0x1F, 0x1F, 0x1F};
inline constexpr QColor grey1A {0x1A, 0x1A, 0x1A};
inline constexpr QColor red50 {0xFF, 0xEB, 0xEE};
inline constexpr QColor red300 {0xE5, 0x73, 0x73};
inline constexpr QColor red700 {0xD3, 0x2F, 0x2F};
inline constexpr QColor red800 {0xC6, 0x28, 0x28};
inline constexpr QColor green50 {0xE8, 0xF5, 0xE9};
inline constexpr QColor green500 {0x4C, 0xAF, 0x50};
inline constexpr QColor green800 {0x2E, 0x7D, 0x32};
inline constexpr QColor blue50 {0xE3, 0xF2, 0xFD};
inline constexpr QColor blue500 {0x21, 0x96, 0xF3};
inline constexpr QColor blue800 {0x15, 0x65, 0xC0};
inline constexpr QColor blue900 {0x0D, 0x47, 0xA1};
inline constexpr QColor blueA200 {0x44, 0x8A, 0xFF};
inline constexpr QColor orange50 {0xFF, 0xF3, 0xE0};
inline constexpr QColor orange600 {0xFB, 0x8C, 0x00};
inline constexpr QColor orange900 {0xE6, 0x51, 0x00};
inline constexpr QColor yellow800 {0xF9, 0xA8, 0x25};
inline constexpr QColor yellow900 {0xF5, 0x7F, 0x17};
inline constexpr QColor amber50 {0xFF, 0xF8, 0xE1};
inline constexpr QColor amber500 {0xFF, 0xC1, 0x07};
inline constexpr QColor blueGrey50 {0xEC, 0xEF, 0xF1};
inline constexpr QColor blueGrey500 {0x60, 0x7D, 0x8B};
inline constexpr QColor pink50 {0xFC, 0xE4, 0xEC};
inline constexpr QColor pink800 {0xAD, 0x14, 0x57};
inline constexpr QColor deepPurple50 {0xED, 0xE7, 0xF6};
inline constexpr QColor deepPurple600 {0x5E, 0x35, 0xB1};
inline constexpr QColor coolGrey50 {0xF9, 0xFA, 0xFB};
inline constexpr QColor coolGrey100 {0xF3, 0xF4, 0xF6};
inline constexpr QColor coolGrey300 {0xD1, 0xD5, 0xDB};
inline constexpr QColor coolGrey400 {0x9C, 0xA3, 0xAF};
inline constexpr QColor coolGrey600 {0x4B, 0x55, 0x63};
inline constexpr QColor coolGrey700 {0x37, 0x41, 0x51};
inline constexpr QColor coolGrey800 {0x1F, 0x29, 0x37};
inline constexpr QColor slate50 {0xF8, 0xFA, 0xFC};
inline constexpr QColor slate200 {0xE2, 0xE8, 0xF0};
inline constexpr QColor slate300 {0xCB, 0xD5, 0xE1};
inline constexpr QColor slate600 {0x47, 0x55, 0x69};
inline constexpr QColor slate900 {0x0F, 0x17, 0x2A};
inline constexpr QColor sky50 {0xF0, 0xF9, 0xFF};
inline constexpr QColor sky200 {0xBA, 0xE6, 0xFD};
inline constexpr QColor sky700 {0x03, 0x69, 0xA1};
inline constexpr QColor blackAlpha8 {0x00, 0x00, 0x00, 8};
inline constexpr QColor blackAlpha12 {0x00, 0x00, 0x00, 12};
inline constexpr QColor blackAlpha15 {0x00, 0x00, 0x00, 15};
inline constexpr QColor blackAlpha20 {0x00, 0x00, 0x00, 20};
inline constexpr QColor blackAlpha30 {0x00, 0x00, 0x00, 30};
inline constexpr QColor blackAlpha31 {0x00, 0x00, 0x00, 31};
inline constexpr QColor blackAlpha60 {0x00, 0x00, 0x00, 60};
inline constexpr QColor blackAlpha77 {0x00, 0x00, 0x00, 77};
inline constexpr QColor blackAlpha153 {0x00, 0x00, 0x00, 153};
inline constexpr QColor blackAlpha170 {0x00, 0x00, 0x00, 170};
inline constexpr QColor whiteAlpha0 {0xFF, 0xFF, 0xFF, 0};
inline constexpr QColor whiteAlpha10 {0xFF, 0xFF, 0xFF, 10};
inline constexpr QColor whiteAlpha13 {0xFF, 0xFF, 0xFF, 13};
inline constexpr QColor whiteAlpha16 {0xFF, 0xFF, 0xFF, 16};
inline constexpr QColor whiteAlpha30 {0xFF, 0xFF, 0xFF, 30};
inline constexpr QColor whiteAlpha40 {0xFF, 0xFF, 0xFF, 40};
inline constexpr QColor whiteAlpha50 {0xFF, 0xFF, 0xFF, 50};
inline constexpr QColor whiteAlpha60 {0xFF, 0xFF, 0xFF, 60};
inline constexpr QColor whiteAlpha76 {0xFF, 0xFF, 0xFF, 76};
inline constexpr QColor whiteAlpha89 {0xFF, 0xFF, 0xFF, 89};
inline constexpr QColor whiteAlpha120 {0xFF, 0xFF, 0xFF, 120};
inline constexpr QColor whiteAlpha130 {0xFF, 0xFF, 0xFF, 130};
inline constexpr QColor whiteAlpha150 {0xFF, 0xFF, 0xFF, 150};
inline constexpr QColor whiteAlpha153 {0xFF, 0xFF, 0xFF, 153};
inline constexpr QColor whiteAlpha180 {0xFF, 0xFF, 0xFF, 180};
inline constexpr QColor whiteAlpha183 {0xFF, 0xFF, 0xFF, 183};
inline constexpr QColor whiteAlpha190 {0xFF, 0xFF, 0xFF, 190};
inline constexpr QColor whiteAlpha200 {0xFF, 0xFF, 0xFF, 200};
inline constexpr QColor primaryAlpha14 {0x00, 0x37, 0x4B, 14};
inline constexpr QColor primaryAlpha20 {0x00, 0x37, 0x4B, 20};
inline constexpr QColor primaryAlpha25 {0x00, 0x37, 0x4B, 25};
inline constexpr QColor primaryAlpha30 {0x00, 0x37, 0x4B, 30};
inline constexpr QColor borderAlpha102 {0xE5, 0xE7, 0xEB, 102};
inline constexpr QColor grey500Alpha102 {0x9E, 0x9E, 0x9E, 102};
inline constexpr QColor grey7FAlpha60 {0x7F, 0x7F, 0x7F, 60};
// ---- end of palette ----

// The pictures shown where an item or a person has none of its own.
inline const QString defaultPicture = QStringLiteral(":/assets/images/image_default.jpg");
inline const QString defaultAvatar = QStringLiteral(":/assets/images/avatar-default.jpg");

QColor withAlpha(QColor colour, int alpha);
// A colour as style-sheet text: #rrggbb when opaque, rgba(r,g,b,a) otherwise.
QString css(const QColor& colour);

// The brand gradient over an area, top-left to bottom-right.
QLinearGradient brandGradient(const QRectF& area);

// Fusion, the light palette, the base font and the shared style sheet, applied to the whole application.
void apply(QApplication& app);
QString styleSheet();
// A thin scroll bar with a grey handle and no arrows on the surface's white, for the lists of the pickers; set
// on the bar itself, so the list's viewport keeps no style sheet.
QString scrollBarStyleSheet();
} // namespace Theme

/*
 * Implements the View as a Win32 window with GDI-drawn header and button. The constructor creates
 * the window and its controls, then the Updater, which reports back through this object. run shows
 * the window and posts a private message; once the message loop handles it, the updater's activate
 * step runs, and a click on the button runs its update step. runProcedure lets only one step run
 * at a time, closes the window when a step returns a result, and shows an exception as a message
 * box with the window left open. Log lines are kept in a list in memory, and layout sizes are in
 * 96-dpi units converted by ScreenUnits.
 */
#include "updater/win32/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "updater/win32/copy_animation.h"
#include "win32/message_loop.h"
#include "win32/owned_window.h"
#include "win32/screen_units.h"
#include "win32/wide_text.h"

namespace updater {

namespace {

constexpr wchar_t kClassName[] = L"Frm_Principal";
constexpr UINT kActivateMessage = WM_APP + 1;  // posted once the window is on the screen
constexpr int kButtonId = 100;
const COLORREF kBand = RGB(16, 52, 104);
const COLORREF kDarkRed = RGB(128, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

// The window's layout, in the units of a 96-dpi screen (as the Qt window's).
constexpr int kWidth = 379, kHeight = 175, kBandHeight = 46, kRowY = 56;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

UINT iconFlag(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return MB_ICONINFORMATION;
    case Icon::Warning:
      return MB_ICONWARNING;
    case Icon::Error:
      return MB_ICONERROR;
    case Icon::None:
      break;
  }
  return 0;
}

std::wstring textOf(HWND control) {
  // The length plus one leaves room for the terminating NUL that GetWindowTextW writes; resizing
  // to the count it returns drops that NUL.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

int textWidth(HWND control, HFONT font, const std::wstring& text) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size.cx;
}

void polygon(HDC dc, const POINT* points, int count, COLORREF fill) {
  win32::GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
  HGDIOBJ oldBrush = SelectObject(dc, brush.handle());
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, points, count);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

}  // namespace

// The fonts are built from *units_, so units_ must be initialised before them.
Win32MainWindow::Win32MainWindow(Folders folders, paths::DriveMap drives, Services& services, Settings settings)
    : units_(std::make_unique<win32::ScreenUnits>()),
      font_(std::make_unique<win32::Font>(*units_, L"Tahoma", 8, false)),
      bold_(std::make_unique<win32::Font>(*units_, L"Tahoma", 8, true)),
      title_(std::make_unique<win32::Font>(*units_, L"Tahoma", 10, true)),
      white_(std::make_unique<win32::GdiObject<HBRUSH>>(CreateSolidBrush(kWhite))) {
  // create runs first, so the window and its controls exist before the Updater receives *this as
  // its View.
  create();
  updater_ = std::make_unique<Updater>(std::move(folders), std::move(drives), services, *this, std::move(settings));
}

Win32MainWindow::~Win32MainWindow() {
  try {
    updater_->destroy();
  } catch (...) {
    // Nothing may leave a destructor; the page is a courtesy.
  }
  // window_ is already null when WM_DESTROY has run, e.g. after runProcedure destroyed the window
  // or WM_CLOSE did.
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void Win32MainWindow::create() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  win32::registerWindowClass(kClassName, &Win32MainWindow::procedure, white_->handle());

  const win32::ScreenUnits& u = *units_;
  window_ = CreateWindowExW(0, kClassName, win32::widen(kWindowCaption).c_str(), kStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, u.px(kWidth), u.px(kHeight), nullptr, nullptr, instance, this);
  if (!window_) throw std::runtime_error("the updater's window could not be created");
  win32::centreOnScreen(window_, u.px(kWidth), u.px(kHeight), kStyle, 0);

  // Every label sits on the version row at kRowY, 18 units high; the widths of 0 given here are
  // set by layOutVersionRow.
  const auto label = [&](std::string_view text, DWORD style, HFONT font, int x, int width) {
    HWND c = CreateWindowExW(0, WC_STATICW, win32::widen(text).c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX | style,
                             u.px(x), u.px(kRowY), u.px(width), u.px(18), window_, nullptr, instance, nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
  };
  installedCaption_ = label("Sua versão atual é :", SS_LEFT, font_->handle(), 10, 0);
  installed_ = label("0.0.0.0", SS_LEFT, bold_->handle(), 0, 0);
  waitingCaption_ = label("Nova versão", SS_LEFT, font_->handle(), 0, 0);
  waiting_ = label("0.0.0.0", SS_LEFT, bold_->handle(), 0, 0);
  release_ = label("Você tem pacote release do sistema para atualizar", SS_CENTER, bold_->handle(), 12, 355);
  // Stays hidden until showReleaseMode hides the four version labels and shows it.
  ShowWindow(release_, SW_HIDE);
  // Must come after the four version labels exist and hold their captions, since it measures their
  // texts.
  layOutVersionRow();

  button_ = CreateWindowExW(0, WC_BUTTONW, win32::widen("Atualizar Versão").c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, u.px(117), u.px(84), u.px(145),
                            u.px(34), window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)), instance,
                            nullptr);
  SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->handle()), FALSE);
  // The animation's child covers the button's area with 2 units to spare above and below (82 to
  // 120 against 84 to 118), and start raises it on top.
  animation_ = std::make_unique<Win32CopyAnimation>(window_, u, 117, 82, 145, 38);

  status_ = CreateWindowExW(0, WC_STATICW, win32::widen("Atualização a iniciar").c_str(),
                            WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0, u.px(152), u.px(kWidth), u.px(18),
                            window_, nullptr, instance, nullptr);
  SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->handle()), FALSE);
}

// One row: each caption as wide as its text, each version right after its caption.
void Win32MainWindow::layOutVersionRow() {
  const win32::ScreenUnits& u = *units_;
  // Each version label gets the width of the sample "0000.00-AA" in the bold font, so a version
  // text of that length fits without moving the row.
  const int versionWidth = textWidth(installed_, bold_->handle(), L"0000.00-AA");
  const int y = u.px(kRowY), h = u.px(18);
  int x = u.px(10);
  const int captionWidth = textWidth(installedCaption_, font_->handle(), textOf(installedCaption_)) + u.px(2);
  MoveWindow(installedCaption_, x, y, captionWidth, h, TRUE);
  x += captionWidth + u.px(5);
  MoveWindow(installed_, x, y, versionWidth, h, TRUE);
  x += versionWidth + u.px(8);
  const int waitingWidth = textWidth(waitingCaption_, font_->handle(), textOf(waitingCaption_)) + u.px(2);
  MoveWindow(waitingCaption_, x, y, waitingWidth, h, TRUE);
  x += waitingWidth + u.px(5);
  // The last label stretches to 8 units short of the window's right edge but never below the
  // sample width; at 96 dpi with x at 250 it gets max(versionWidth, 371 − 250 = 121).
  MoveWindow(waiting_, x, y, std::max(versionWidth, u.px(kWidth - 8) - x), h, TRUE);
}

bool Win32MainWindow::start() { return updater_->create(); }

void Win32MainWindow::run() {
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  // Posted after the window is shown and painted, so the activate step starts from inside the
  // message loop with the window already visible.
  PostMessageW(window_, kActivateMessage, 0, 0);
  win32::runMessageLoop();
}

LRESULT CALLBACK Win32MainWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return win32::forwardToOwner(window, message, wParam, lParam, &Win32MainWindow::window_, &Win32MainWindow::handle);
}

LRESULT Win32MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window_, &ps);
      paintHeader(dc);
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      HWND control = reinterpret_cast<HWND>(lParam);
      // Only the two version labels and the release label are dark red; every static control gets
      // a white background and the white brush.
      const bool red = control == installed_ || control == waiting_ || control == release_;
      SetTextColor(dc, red ? kDarkRed : GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, kWhite);
      return reinterpret_cast<LRESULT>(white_->handle());
    }
    case WM_DRAWITEM:
      // Only the update button is owner-drawn; any other WM_DRAWITEM falls through to
      // DefWindowProcW.
      if (wParam == kButtonId) {
        drawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      break;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == button_) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_COMMAND:
      // A click while a step runs, or after one has finished, is dropped by runProcedure's guard.
      if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) runProcedure(&Updater::update);
      return 0;
    case kActivateMessage:
      // activated_ keeps a repeated post from starting activate twice, and result_ skips it once a
      // step has already finished.
      if (!activated_ && !result_) {
        activated_ = true;
        runProcedure(&Updater::activate);
      }
      return 0;
    case WM_CLOSE:
      if (!updater_->running()) DestroyWindow(window_);  // the procedure ends the program itself
      return 0;
    case WM_DESTROY:
      // Nulled so that runProcedure and the destructor do not destroy the window a second time.
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// The dark band with the picture (a sheet of the payroll with a green arrow bringing
// the new version), the title and the subtitle.
void Win32MainWindow::paintHeader(HDC dc) {
  const win32::ScreenUnits& u = *units_;
  RECT band = u.rect(0, 0, kWidth, kBandHeight);
  win32::GdiObject<HBRUSH> bandBrush(CreateSolidBrush(kBand));
  FillRect(dc, &band, bandBrush.handle());
  // The picture is drawn relative to this corner, 8 units from the left and 7 from the top of the
  // band.
  const int ox = 8, oy = 7;  // the picture's corner
  const auto at = [&](int x, int y) { return POINT{u.px(ox + x), u.px(oy + y)}; };
  {
    win32::GdiObject<HPEN> edge(CreatePen(PS_SOLID, 1, RGB(200, 210, 230)));
    HGDIOBJ oldPen = SelectObject(dc, edge.handle());
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, u.px(ox + 4), u.px(oy + 2), u.px(ox + 24), u.px(oy + 29));
    win32::GdiObject<HPEN> lines(CreatePen(PS_SOLID, 1, RGB(120, 140, 170)));
    SelectObject(dc, lines.handle());
    for (int y = 8; y <= 20; y += 4) {
      MoveToEx(dc, u.px(ox + 8), u.px(oy + y), nullptr);
      LineTo(dc, u.px(ox + 20), u.px(oy + y));
    }
    win32::GdiObject<HBRUSH> green(CreateSolidBrush(RGB(40, 170, 60)));
    SelectObject(dc, green.handle());
    SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, u.px(ox + 16), u.px(oy + 16), u.px(ox + 31), u.px(oy + 31));
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
  }
  // Seven points outline a downward arrow over the green circle: a head from x 19 to 28 between y
  // 22 and the tip at 27, on a shaft from x 22 to 25 between y 19 and 22.
  const POINT arrow[] = {at(23, 27), at(19, 22), at(22, 22), at(22, 19), at(25, 19), at(25, 22), at(28, 22)};
  polygon(dc, arrow, 7, kWhite);

  // Transparent text so the title and subtitle lie directly on the dark band.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kWhite);
  HGDIOBJ oldFont = SelectObject(dc, title_->handle());
  RECT titleRect = u.rect(48, 5, 320, 20);
  DrawTextW(dc, L"FOLHA DE PAGAMENTO", -1, &titleRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, font_->handle());
  RECT subtitleRect = u.rect(48, 25, 320, 16);
  const std::wstring subtitle = win32::widen("Assistente de atualização do sistema.");
  DrawTextW(dc, subtitle.c_str(), -1, &subtitleRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
}

// The flat button: its text with the glyph on its right (a green arrow into a tray).
void Win32MainWindow::drawButton(const DRAWITEMSTRUCT& item) {
  const win32::ScreenUnits& u = *units_;
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  win32::GdiObject<HBRUSH> back(CreateSolidBrush(pressed ? RGB(225, 225, 225) : kWhite));
  FillRect(dc, &area, back.handle());
  const std::wstring text = textOf(button_);
  const int glyph = u.px(18), gap = u.px(4);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor((item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  HGDIOBJ oldFont = SelectObject(dc, font_->handle());
  RECT measured{0, 0, 0, 0};  // the text's own width, as this DC draws it
  DrawTextW(dc, text.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  const int textW = measured.right - measured.left;
  // Text and glyph are centred together: a 145-pixel button with 90-pixel text at 96 dpi leaves
  // (145 − 90 − 4 − 18) / 2 = 16 pixels on the left.
  const int left = area.left + (area.right - area.left - textW - gap - glyph) / 2;
  RECT textRect{left, area.top, left + textW, area.bottom};
  DrawTextW(dc, text.c_str(), -1, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  SelectObject(dc, oldFont);
  // The glyph starts a gap after the text and is centred vertically in the button.
  const int gx = left + textW + gap, gy = area.top + (area.bottom - area.top - glyph) / 2;
  const auto at = [&](int x, int y) { return POINT{gx + u.px(x), gy + u.px(y)}; };
  const POINT arrow[] = {at(9, 13), at(3, 7), at(7, 7), at(7, 1), at(11, 1), at(11, 7), at(15, 7)};
  polygon(dc, arrow, 7, RGB(40, 150, 60));
  // The pen is at least one pixel wide even when px(1) gives 0.
  win32::GdiObject<HPEN> tray(CreatePen(PS_SOLID, std::max(1, u.px(1)), RGB(70, 70, 70)));
  HGDIOBJ oldPen = SelectObject(dc, tray.handle());
  const POINT trayLine[] = {at(2, 12), at(2, 16), at(16, 16), at(16, 12)};
  Polyline(dc, trayLine, 4);
  SelectObject(dc, oldPen);
  // Drawn last so the focus rectangle lies over the background, text and glyph.
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &area);
}

void Win32MainWindow::runProcedure(RunResult (Updater::*step)()) {
  // A call while a step runs, or after a result has been stored, does nothing.
  if (updater_->running() || result_) return;
  try {
    const RunResult r = ((*updater_).*step)();
    // AlreadyRunning leaves result_ unset and the window open.
    if (r == RunResult::AlreadyRunning) return;
    result_ = r;
    // Destroying the window leads to WM_DESTROY, whose PostQuitMessage ends the message loop in
    // run.
    if (window_) DestroyWindow(window_);
  } catch (const std::exception& e) {
    showMessage(e.what(), kProgramName, Icon::Error);  // the window stays open
  }
}

void Win32MainWindow::showMessage(std::string_view text, std::string_view caption, Icon icon) {
  // The box is owned by the main window, so the window takes no input until the user closes it.
  MessageBoxW(window_, win32::widen(text).c_str(), win32::widen(caption).c_str(), MB_OK | iconFlag(icon));
}

void Win32MainWindow::setInstalledVersion(std::string_view version) {
  SetWindowTextW(installed_, win32::widen(version).c_str());
}

void Win32MainWindow::setWaitingVersion(std::string_view version) {
  SetWindowTextW(waiting_, win32::widen(version).c_str());
}

void Win32MainWindow::showReleaseMode() {
  for (HWND l : {installedCaption_, installed_, waitingCaption_, waiting_}) ShowWindow(l, SW_HIDE);
  ShowWindow(release_, SW_SHOW);
}

void Win32MainWindow::setStatus(std::string_view status) { SetWindowTextW(status_, win32::widen(status).c_str()); }

void Win32MainWindow::clearLog() { log_.clear(); }

void Win32MainWindow::addLogLine(std::string_view line) { log_.emplace_back(line); }

void Win32MainWindow::startAnimation() { animation_->start(); }

void Win32MainWindow::stopAnimation() { animation_->stop(); }

void Win32MainWindow::hideUpdateButton() { ShowWindow(button_, SW_HIDE); }

// Lets clicks and paints be handled while a step runs; runProcedure's guard drops any click that
// arrives then.
void Win32MainWindow::processEvents() { win32::pumpMessages(); }

}  // namespace updater

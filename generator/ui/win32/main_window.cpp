/*
 * Builds the generator's window from the system's controls and drives it through a static window
 * procedure that hands each message to the instance's handle method. run shows the window and
 * posts kStartUpMessage, so startUp runs once from inside the message loop. A click on the button
 * runs the whole month synchronously inside that click's message. Meanwhile the core calls the
 * UserInterface methods, which update the gauges and the status bar and pump messages so the
 * window keeps painting. Exceptions from the month are shown as error boxes.
 */
#include "ui/win32/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "text/text.h"
#include "win32/message_loop.h"
#include "win32/owned_window.h"
#include "win32/screen_units.h"
#include "win32/wide_text.h"
#include "win32/window_picture.h"

namespace gen {

namespace {

constexpr wchar_t kClassName[] = L"TfrmMain";
constexpr UINT kStartUpMessage = WM_APP + 1;  // posted once the window is on the screen
// Identifies the one-shot timer that startUp sets for 500 ms when a picture prefix is given. Its
// first tick kills it and saves the before picture.
constexpr UINT_PTR kPictureTimer = 1;
constexpr int kButtonId = 100;
// ask turns a pressed button id back into an index: 201 is choice 1. Any id outside the choices,
// such as the one Esc gives, yields the unattended choice.
constexpr int kChoiceBase = 200;  // the question's buttons: kChoiceBase + index

const COLORREF kHeaderBlue = RGB(51, 125, 217);
const COLORREF kHeaderStrip = RGB(30, 89, 162);
const COLORREF kTrack = RGB(235, 235, 235);
const COLORREF kChunk = RGB(150, 150, 150);

// The window's layout, in the units of a 96-dpi screen (as the Qt window's).
constexpr int kWidth = 420, kHeight = 325;
constexpr int kHeaderHeight = 60;
constexpr int kGroupX = 10, kGroupY = 66, kGroupWidth = 400, kGroupHeight = 232;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION;  // a title bar only, as the Qt window's

// The gauges are comctl32 progress bars painted flat, as the Qt window's are: a light
// grey track and a grey chunk, without the edge or the theme's colours (which the
// bar's own colour messages cannot change under every theme).
LRESULT CALLBACK flatGauge(HWND bar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  // Reporting the erase as done leaves the whole client area to WM_PAINT, which fills all of it,
  // so the bar is not first cleared to another colour.
  if (message == WM_ERASEBKGND) return 1;
  // Every other message goes to the progress bar's own procedure, which keeps the range and
  // position that WM_PAINT reads back.
  if (message != WM_PAINT) return DefSubclassProc(bar, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(bar, &ps);
  RECT area{};
  GetClientRect(bar, &area);
  const auto low = static_cast<long long>(SendMessageW(bar, PBM_GETRANGE, TRUE, 0));
  const auto high = static_cast<long long>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
  const auto position = static_cast<long long>(SendMessageW(bar, PBM_GETPOS, 0, 0));
  // span is at least 1, so an empty range cannot divide by zero. For example, range 0..200 at
  // position 50 on a bar 386 pixels wide gives a chunk 386 * 50 / 200 = 96 pixels wide, with the
  // fraction dropped.
  const long long span = std::max(high - low, 1LL);
  const long long filled = std::clamp(position - low, 0LL, span);
  RECT chunk = area;
  chunk.right = area.left + static_cast<LONG>((area.right - area.left) * filled / span);
  win32::GdiObject<HBRUSH> track(CreateSolidBrush(kTrack));
  win32::GdiObject<HBRUSH> fill(CreateSolidBrush(kChunk));
  FillRect(dc, &area, track.handle());
  // A position at the low end of the range draws only the track.
  if (chunk.right > chunk.left) FillRect(dc, &chunk, fill.handle());
  EndPaint(bar, &ps);
  return 0;
}

std::string_view orProgram(std::string_view caption) {
  return caption.empty() ? std::string_view(kProgramCaption) : caption;
}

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

}  // namespace

// Members are built in their declared order, so units_ exists before the fonts it scales. create()
// runs last, with the fonts and the white brush ready, and throws if the window cannot be made.
// ctx_ is given this window as its UserInterface.
Win32MainWindow::Win32MainWindow(Arguments args, paths::DriveMap drives, MonthSteps& month,
                                 std::optional<std::filesystem::path> picturePrefix)
    : ctx_(std::make_unique<RunContext>(std::move(args), *this, std::move(drives))),
      month_(month),
      picturePrefix_(std::move(picturePrefix)),
      units_(std::make_unique<win32::ScreenUnits>()),
      font_(std::make_unique<win32::Font>(*units_, L"Tahoma", 8, false)),
      headerSmall_(std::make_unique<win32::Font>(*units_, L"Calibri", 12, true)),
      headerBig_(std::make_unique<win32::Font>(*units_, L"Calibri", 16, true)),
      white_(std::make_unique<win32::GdiObject<HBRUSH>>(CreateSolidBrush(RGB(255, 255, 255)))) {
  create();
}

Win32MainWindow::~Win32MainWindow() {
  // window_ is null once WM_DESTROY has been handled, so a window the user already closed is not
  // destroyed again.
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void Win32MainWindow::create() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  win32::registerWindowClass(kClassName, &Win32MainWindow::procedure, white_->handle());

  const win32::ScreenUnits& u = *units_;
  window_ = CreateWindowExW(0, kClassName, win32::widen("Nova versão S.I.M  (Versão 25.03-A)").c_str(), kStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, u.px(kWidth), u.px(kHeight), nullptr, nullptr, instance,
                            this);
  if (!window_) throw std::runtime_error("the generator's window could not be created");
  win32::centreOnScreen(window_, u.px(kWidth), u.px(kHeight), kStyle, 0);

  // Creates one visible child. Position and size are 96-dpi units scaled by px, id becomes the
  // control id that WM_COMMAND reports, and every child gets the Tahoma font.
  const auto child = [&](const wchar_t* cls, std::string_view text, DWORD style, int x, int y, int w, int h,
                         int id = 0) {
    HWND c = CreateWindowExW(0, cls, win32::widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, u.px(x), u.px(y),
                             u.px(w), u.px(h), window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                             nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_->handle()), FALSE);
    return c;
  };
  group_ = child(WC_BUTTONW, "[  Andamento da geração   ]", BS_GROUPBOX, kGroupX, kGroupY, kGroupWidth, kGroupHeight);
  // These coordinates are the main window's, not the group box's. The row captions sit at y 86,
  // 122, 158 and 194, each with its bar 16 units below.
  int y = kGroupY + 20;
  for (GaugeId id : {GaugeId::AP, GaugeId::IR, GaugeId::AFCR, GaugeId::FP}) {
    child(WC_STATICW, gaugeCaption(id), SS_LEFT | SS_NOPREFIX, kGroupX + 7, y, 386, 14);
    HWND bar = child(PROGRESS_CLASSW, "", PBS_SMOOTH, kGroupX + 7, y + 16, 386, 6);
    SetWindowLongPtrW(bar, GWL_EXSTYLE, 0);  // no edge
    // Clearing the extended style drops the bar's edge, and SWP_FRAMECHANGED makes the frame be
    // recomputed so the change shows.
    SetWindowPos(bar, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    SetWindowSubclass(bar, &flatGauge, 0, 0);
    SendMessageW(bar, PBM_SETRANGE32, 0, 1);  // an empty track
    gauges_[static_cast<int>(id)] = bar;
    y += 36;
  }
  button_ = child(WC_BUTTONW, "Iniciar geração", BS_PUSHBUTTON | WS_TABSTOP, kGroupX + 119, kGroupY + 170, 161, 50,
                  kButtonId);
  status_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window_, nullptr, instance,
                            nullptr);
  SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->handle()), FALSE);
  SendMessageW(status_, SB_SETMINHEIGHT, static_cast<WPARAM>(u.px(22)), 0);
  // An empty WM_SIZE makes the status bar, created with no size, place itself along the window's
  // bottom at the minimum height just set.
  SendMessageW(status_, WM_SIZE, 0, 0);
  SetFocus(button_);
}

// UpdateWindow paints at once. The posted message is handled only once the loop runs, so startUp
// begins with the window already on screen. The loop's result is the exit status.
int Win32MainWindow::run() {
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  PostMessageW(window_, kStartUpMessage, 0, 0);
  return win32::runMessageLoop();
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
    // The captions, the group box and the button are drawn on white, matching the class
    // background, in the system's window-text colour.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, RGB(255, 255, 255));
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(white_->handle());
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) runGeneration();
      return 0;
    case kStartUpMessage:
      startUp();
      return 0;
    case WM_TIMER:
      if (wParam == kPictureTimer) {
        KillTimer(window_, kPictureTimer);
        keepPicture("-before.bmp");
      }
      return 0;
    case WM_CLOSE:
      // Dropping close requests during a run keeps window_ and its controls alive while the month
      // runs and pumps messages.
      if (!running_) DestroyWindow(window_);  // a run ends the window itself
      return 0;
    case WM_DESTROY:
      // Clearing window_ makes keepPicture and runGeneration skip the window, and makes the
      // destructor skip DestroyWindow. PostQuitMessage then ends the loop that run() is in.
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// The blue header band with its picture, its two texts and the darker strip.
void Win32MainWindow::paintHeader(HDC dc) {
  const win32::ScreenUnits& u = *units_;
  RECT band = u.rect(0, 0, kWidth, kHeaderHeight);
  win32::GdiObject<HBRUSH> blue(CreateSolidBrush(kHeaderBlue));
  win32::GdiObject<HBRUSH> strip(CreateSolidBrush(kHeaderStrip));
  FillRect(dc, &band, blue.handle());
  RECT stripRect = u.rect(0, kHeaderHeight - 5, kWidth, 5);
  FillRect(dc, &stripRect, strip.handle());
  // The picture: a small document with a check mark.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  RoundRect(dc, u.px(14), u.px(10), u.px(44), u.px(48), u.px(6), u.px(6));
  win32::GdiObject<HPEN> tick(CreatePen(PS_SOLID, u.px(3), kHeaderBlue));
  SelectObject(dc, tick.handle());
  MoveToEx(dc, u.px(20), u.px(30), nullptr);
  LineTo(dc, u.px(27), u.px(37));
  LineTo(dc, u.px(38), u.px(20));
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  // The texts.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  HGDIOBJ oldFont = SelectObject(dc, headerSmall_->handle());
  RECT small = u.rect(56, 6, kWidth - 60, 22);
  const std::wstring welcome = win32::widen("Bem vinda a nova geração do SIM");
  DrawTextW(dc, welcome.c_str(), -1, &small, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, headerBig_->handle());
  RECT big = u.rect(56, 26, kWidth - 60, 26);
  const std::wstring title = win32::widen("Geração");
  DrawTextW(dc, title.c_str(), -1, &big, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
}

void Win32MainWindow::startUp() {
  // startUp runs only once. The status bar shows the client's name even when the month's start-up
  // failed, after that failure's error box.
  if (started_) return;
  started_ = true;
  try {
    month_.startUp(*ctx_);
  } catch (const std::exception& e) {
    showError(e.what());  // nothing may unwind through the system's window procedure
  }
  setStatusText(text::cp1252ToUtf8(ctx_->clientName()));
  // With a picture prefix, the before picture is taken by the timer 500 ms later.
  if (picturePrefix_) SetTimer(window_, kPictureTimer, 500, nullptr);
}

void Win32MainWindow::runGeneration() {
  // running_ stops a second click, arriving through the messages pumped during the run, from
  // starting another run. It also keeps WM_CLOSE from destroying the window meanwhile.
  if (running_) return;
  EnableWindow(button_, FALSE);  // for good, as in the Qt window
  running_ = true;
  RunOutcome outcome = RunOutcome::Stopped;
  try {
    outcome = month_.run(*ctx_);
  } catch (const std::exception& e) {
    showError(e.what());  // nothing may unwind through the system's window procedure
  }
  running_ = false;
  // The after picture is kept after every run, whether completed, stopped or failed.
  keepPicture("-after.bmp");
  // window_ is checked because the window may already be gone when the run returns.
  if (outcome == RunOutcome::Completed && window_) DestroyWindow(window_);  // the program ends
}

void Win32MainWindow::keepPicture(const char* suffix) {
  if (!picturePrefix_ || !window_) return;
  std::filesystem::path file = *picturePrefix_;
  file += suffix;
  win32::saveWindowPicture(window_, file);
}

void Win32MainWindow::setStatusText(std::string_view utf8) {
  // A leading tab centres the text in the status bar's part.
  const std::wstring text = L"\t" + win32::widen(utf8);
  SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Win32MainWindow::showMessage(std::string_view message, std::string_view caption, Icon icon) {
  MessageBoxW(window_, win32::widen(text::forDisplay(message)).c_str(), win32::widen(orProgram(caption)).c_str(),
              MB_OK | iconFlag(icon));
}

// Shows a task dialog owned by this window, with one button per choice and ids kChoiceBase +
// index. texts is filled before any pointer into it is taken, so the labels stay valid while the
// dialog runs.
std::size_t Win32MainWindow::ask(std::string_view message, std::string_view caption,
                                 const std::vector<std::string>& choices, std::size_t unattended) {
  std::vector<std::wstring> texts;
  for (const std::string& choice : choices) texts.push_back(win32::widen(choice));
  std::vector<TASKDIALOG_BUTTON> buttons;
  for (std::size_t i = 0; i < texts.size(); ++i)
    buttons.push_back({kChoiceBase + static_cast<int>(i), texts[i].c_str()});
  const std::wstring title = win32::widen(orProgram(caption));
  const std::wstring content = win32::widen(text::forDisplay(message));
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = window_;
  config.hInstance = GetModuleHandleW(nullptr);
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;  // Esc: the unattended choice
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = TD_WARNING_ICON;
  config.pszContent = content.c_str();
  config.cButtons = static_cast<UINT>(buttons.size());
  config.pButtons = buttons.data();
  // An unattended index beyond the choices leaves the dialog's own default button.
  if (unattended < buttons.size()) config.nDefaultButton = kChoiceBase + static_cast<int>(unattended);
  int pressed = 0;
  // A dialog that fails to show counts as the unattended choice.
  if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return unattended;
  const int index = pressed - kChoiceBase;
  return index >= 0 && static_cast<std::size_t>(index) < choices.size() ? static_cast<std::size_t>(index) : unattended;
}

void Win32MainWindow::showError(std::string_view message) { showMessage(message, kProgramCaption, Icon::Error); }

void Win32MainWindow::gaugeChanged(GaugeId id, int position, int maximum) {
  HWND bar = gauges_[static_cast<int>(id)];
  SendMessageW(bar, PBM_SETRANGE32, 0, std::max(maximum, 1));  // a maximum of 0 leaves the track empty
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void Win32MainWindow::processEvents() { win32::pumpMessages(); }

void Win32MainWindow::showStatus(std::string_view message) {
  // An empty message puts the client's name back. Pumping afterwards lets the new text paint
  // during a long step.
  setStatusText(message.empty() ? text::cp1252ToUtf8(ctx_->clientName()) : text::forDisplay(message));
  win32::pumpMessages();
}

}  // namespace gen

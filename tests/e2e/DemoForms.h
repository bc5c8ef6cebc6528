// Test forms and a test server controller over the web layer, shared by the
// dispatcher and HTTP tests, the browser test's server and the benchmark.
// Never part of the served product.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/web/AppForm.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/ServerControllerBase.h"

namespace kvr::web::demo {

// Builds two forms whose handlers leave visible or countable traces, so a test can send an event
// and check what came of it. DemoController hands each session a TfrmDemo, and that form opens
// TfrmSecond from one of its buttons. The constructors create the controls, keep references to
// them and attach handlers that capture the form. Handlers pass state on through the form's
// fields: a finished upload stores the bytes that the download button later sends, and counters
// record renders, repeated runs and events that should not arrive.
class TfrmSecond : public TIWAppForm {
 public:
  explicit TfrmSecond(TIWApplication& app)
      : TIWAppForm(app, "frmSecond"),
        lblInfo(Add<TIWLabel>("lblInfo")),
        btnPing(Add<TIWButton>("btnPing")),
        btnClose(Add<TIWButton>("btnClose")) {
    Title = "Segunda";
    btnPing.Caption = "Ping";
    btnPing.OnClick = [this] { lblInfo.Caption = "pong"; };
    btnClose.Caption = "Cerrar";
    btnClose.OnClick = [this] { Release(); };
  }
  void IWAppFormRender() override { ++RenderCount; }
  int RenderCount = 0;
  TIWLabel& lblInfo;
  TIWButton& btnPing;
  TIWButton& btnClose;
};

class TfrmDemo : public TIWAppForm {
 public:
  explicit TfrmDemo(TIWApplication& app)
      : TIWAppForm(app, "frmDemo"),
        rows({"Id", "Code", "Description"}, "Id"),
        tlbMain(Add<TIWToolBar>("tlbMain")),
        btnGreet(Add<TIWButton>("btnGreet", &tlbMain)),
        btnDelete(Add<TIWButton>("btnDelete", &tlbMain)),
        btnDownload(Add<TIWButton>("btnDownload", &tlbMain)),
        btnOpenSecond(Add<TIWButton>("btnOpenSecond", &tlbMain)),
        btnHidden(Add<TIWButton>("btnHidden", &tlbMain)),
        btnDisabled(Add<TIWButton>("btnDisabled", &tlbMain)),
        btnBoom(Add<TIWButton>("btnBoom", &tlbMain)),
        btnTimer(Add<TIWButton>("btnTimer", &tlbMain)),
        btnRenew(Add<TIWButton>("btnRenew", &tlbMain)),
        btnLater(Add<TIWButton>("btnLater", &tlbMain)),
        btnPause(Add<TIWButton>("btnPause", &tlbMain)),
        grpData(Add<TIWGroupBox>("grpData")),
        edtName(Add<TIWEdit>("edtName", &grpData)),
        memNotes(Add<TIWMemo>("memNotes", &grpData)),
        chkActive(Add<TIWCheckBox>("chkActive", &grpData)),
        cmbColour(Add<TIWComboBox>("cmbColour", &grpData)),
        rgMode(Add<TIWRadioGroup>("rgMode", &grpData)),
        lblGreeting(Add<TIWLabel>("lblGreeting")),
        lblStatus(Add<TIWLabel>("lblStatus")),
        lblUpload(Add<TIWLabel>("lblUpload")),
        imgLogo(Add<TIWImage>("imgLogo")),
        uplFile(Add<TIWFileUpload>("uplFile")),
        gridItems(Add<TIWGrid>("gridItems")),
        msgDelete(Add<TIWMessageBox>("msgDelete")),
        ntfMain(Add<TIWNotification>("ntfMain")),
        tmrOnce(Add<TIWTimer>("tmrOnce")) {
    Title = "Formulario de prueba";
    btnGreet.Caption = "Saludar";
    btnGreet.OnClick = [this] {
      lblGreeting.Caption = "Hola, " + edtName.Text;
      ntfMain.ShowSuccess("Saludo listo");
    };
    btnDelete.Caption = "Borrar";
    // Only opens the question; lblStatus changes in the OnConfirm or OnCancel handler below.
    btnDelete.OnClick = [this] { msgDelete.ShowConfirm(); };
    msgDelete.Text = "¿Desea borrar el documento actual?";
    msgDelete.OkCaption = "Borrar";
    msgDelete.OnConfirm = [this] { lblStatus.Caption = "Borrado"; };
    msgDelete.OnCancel = [this] { lblStatus.Caption = "Cancelado"; };
    btnDownload.Caption = "Descargar";
    btnDownload.OnClick = [this] {
      // Until an upload has completed there is nothing to send, so the click ends with an error
      // notice.
      if (LastUploadName.empty()) return ntfMain.ShowError("Error: no hay archivo");
      App().SendContent(LastUploadBytes, LastUploadName);
    };
    btnOpenSecond.Caption = "Abrir";
    btnOpenSecond.OnClick = [this] { App().CreateForm<TfrmSecond>().Show(); };
    btnHidden.Caption = "Oculto";
    btnHidden.Visible = false;
    // Forbidden counts clicks that reached a hidden or a disabled button's handler. It stays 0 as
    // long as the web layer turns such events away, even when a request names the button directly.
    btnHidden.OnClick = [this] { ++Forbidden; };
    btnDisabled.Caption = "Inactivo";
    btnDisabled.Enabled = false;
    btnDisabled.OnClick = [this] { ++Forbidden; };
    btnBoom.Caption = "Falla";
    // Lets an exception leave a handler, to see what the web layer makes of it.
    btnBoom.OnClick = [] { throw std::runtime_error("Error: falla provocada"); };
    btnTimer.Caption = "Temporizador";
    btnTimer.OnClick = [this] { tmrOnce.Start(); };
    btnRenew.Caption = "Renovar";
    btnRenew.OnClick = [this] {
      App().RenewId();
      lblStatus.Caption = "Renovada";
    };
    // Asks once to run again later, as a held-back sign-in does.
    btnLater.Caption = "Después";
    btnLater.OnClick = [this] {
      // The counter rises before the throw, so the repeated run sees 1 and passes. The first click
      // therefore ends with "Después 2", and later clicks count on from 3 without waiting.
      if (LaterCalls++ == 0) throw RetryLater(std::chrono::milliseconds(LaterWaitMs));
      lblStatus.Caption = "Después " + std::to_string(LaterCalls);
    };
    // Pauses the session before it answers, as a payment's approval does.
    btnPause.Caption = "Pausa";
    btnPause.OnClick = [this] {
      // Counted before either pause, so a test can see that the handler has begun while the answer
      // is still outstanding.
      ++PauseCalls;
      // Or after its work, its answer held back (as the journal engine's).
      if (PauseAfter)
        App().PauseAnswer(std::chrono::milliseconds(PauseMs));
      else
        App().PauseEvent(std::chrono::milliseconds(PauseMs));
      lblStatus.Caption = "Pausada " + std::to_string(PauseCalls);
    };
    tmrOnce.Interval = 1;
    // The timer stays off until btnTimer starts it, and its handler stops it again, so each start
    // gives one "Tic".
    tmrOnce.Enabled = false;
    tmrOnce.OnTimer = [this] {
      tmrOnce.Stop();
      lblStatus.Caption = "Tic";
    };
    grpData.HeaderCaption = "Datos";
    edtName.Placeholder = "Nombre";
    chkActive.Caption = "Activo";
    cmbColour.Items = {{"R", "Rojo", "Cálidos"}, {"Y", "Amarillo", "Cálidos"}, {"B", "Azul", "Fríos"}};
    rgMode.Columns = {"Uno", "Dos"};
    imgLogo.ImageFile = "files/Logo-Sarvik-192x63.png";
    imgLogo.AltText = "Logo";
    uplFile.Caption = "Archivo";
    uplFile.Multiple = true;
    uplFile.MaxFiles = 3;
    // This comes to 65536, for each file and not for the three together.
    uplFile.MaxFileSize = 64 * 1024;
    uplFile.OnComplete = [this] {
      std::string names;
      // Cleared first, so the list holds the paths of the latest upload only.
      StoredPaths.clear();
      for (const auto& f : uplFile.UploadedFiles) {
        // The separator goes in front of every name but the first: a.txt and b.txt give "a.txt,
        // b.txt".
        names += (names.empty() ? "" : ", ") + f.OriginalName;
        StoredPaths.push_back(f.StoredPath);
      }
      lblUpload.Caption = "Recibido: " + names;
      // The stored files go after this handler: the first one's bytes stay.
      if (!uplFile.UploadedFiles.empty()) {
        std::ifstream in(uplFile.UploadedFiles.front().StoredPath, std::ios::binary);
        // Only the first file's content is kept, whole and in memory, for btnDownload. An upload
        // without files leaves the earlier content in place.
        LastUploadBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        LastUploadName = uplFile.UploadedFiles.front().OriginalName;
      }
    };
    for (int i = 1; i <= 45; ++i) {
      std::string n = std::to_string(i);
      // One-digit numbers are padded in the code but not in the key: 5 gives "id5" and "C05", 12
      // gives "id12" and "C12".
      rows.AddRow({"id" + n, "C" + std::string(n.size() < 2 ? "0" : "") + n, "Artículo " + n});
    }
    // The 46th row carries markup and quotes, which have to reach the page as text and not as a
    // script. At ten rows a page, the rows fill four pages and leave six for a fifth.
    rows.AddRow({"idx", "X99", "<script>alert('x')</script>"});
    gridItems.Columns = {{"Code", "Código"}, {"Description", "Descripción"}};
    // The grid gets a pointer to this form's own member, so rows must live as long as the grid
    // reads from it.
    gridItems.Source = &rows;
    gridItems.PageSize = 10;
    gridItems.Buttons = {{"refresh", "Refrescar", "arrow-clockwise"}};
    gridItems.OnSelectRow = [this] { lblStatus.Caption = "Fila " + gridItems.SelectedKey; };
    gridItems.OnButtonClick = [this](const std::string& b) { lblStatus.Caption = "Botón " + b; };
  }
  void IWAppFormRender() override { ++RenderCount; }

  int RenderCount = 0;
  int Forbidden = 0;
  int LaterCalls = 0;
  // Milliseconds, like PauseMs; read when the button is clicked, so a test can change it
  // beforehand.
  int LaterWaitMs = 1500;
  int PauseCalls = 0;
  int PauseMs = 1500;
  // Chooses what btnPause does: false calls PauseEvent, true calls PauseAnswer.
  bool PauseAfter = false;
  std::string LastUploadName, LastUploadBytes;
  // Where the last upload's files were while its handler ran.
  std::vector<std::string> StoredPaths;
  MemoryRowSource rows;
  // Must stay declared before the buttons: members are initialized in the order of declaration,
  // and each toolbar button takes this reference's address as its parent.
  TIWToolBar& tlbMain;
  TIWButton& btnGreet;
  TIWButton& btnDelete;
  TIWButton& btnDownload;
  TIWButton& btnOpenSecond;
  TIWButton& btnHidden;
  TIWButton& btnDisabled;
  TIWButton& btnBoom;
  TIWButton& btnTimer;
  TIWButton& btnRenew;
  TIWButton& btnLater;
  TIWButton& btnPause;
  // Has to precede the fields from edtName to rgMode for the same reason, as they are created with
  // it as parent.
  TIWGroupBox& grpData;
  TIWEdit& edtName;
  TIWMemo& memNotes;
  TIWCheckBox& chkActive;
  TIWComboBox& cmbColour;
  TIWRadioGroup& rgMode;
  TIWLabel& lblGreeting;
  TIWLabel& lblStatus;
  TIWLabel& lblUpload;
  TIWImage& imgLogo;
  TIWFileUpload& uplFile;
  TIWGrid& gridItems;
  TIWMessageBox& msgDelete;
  TIWNotification& ntfMain;
  TIWTimer& tmrOnce;
};

class DemoController : public TIWServerControllerBase {
 public:
  DemoController() {
    Settings.BindAddress = "127.0.0.1";
    // Port 0 asks the system for a free port, so parallel test programs do not collide.
    Settings.Port = 0;
    Settings.SSLPort = 0;
    const char* bin = std::getenv("KVR_BINARY_DIR");
    // With KVR_BINARY_DIR set to /build this is /build/www; without it, www under the working
    // directory.
    Settings.WwwDirectory = std::string(bin ? bin : ".") + "/www";
    Settings.TempDirectory = "/tmp/";
  }
  // The form is created within the session passed in, so its counters and last upload belong to
  // that form and not to the controller.
  TIWAppForm* IWServerControllerBaseGetMainForm(TIWApplication& session) override {
    return &session.CreateForm<TfrmDemo>();
  }
};

}  // namespace kvr::web::demo

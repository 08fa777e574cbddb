/*
 * Builds the main window in one pass: menus, port choice, map grid, entry editor, the panels below
 * it and the status bar, and then ties their events to the frame's handlers. The sizers nest as a
 * column of a top row and a body row, with the grid and the right column side by side in the body.
 * Widgets come before connections, because a connection needs a live widget or a menu item's id.
 * CreateStatusBar calls back into OnCreateStatusBar for the bar itself. wxWidgets deletes the
 * widgets with the frame, so the destructor just takes connections back.
 */
#include "ui/mainframe/MainFrame.h"

#include <wx/sizer.h>

#include "app/Translations.h"
#include "ui/Accessibility.h"
#include "ui/gtk/ListAccessible.h"
#include "ui/ShorteningStatusBar.h"

MainFrame::MainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                     long style)
    : wxFrame(parent, id, title, pos, size, style)
{
    // The window cannot be made smaller than 800 by 350; wxDefaultSize leaves the largest size
    // open.
    SetSizeHints(wxSize(800, 350), wxDefaultSize);

    m_menuBar = new wxMenuBar(0);
    m_mainMenu = new wxMenu();
    // wxID_ANY makes wxWidgets pick a free id, so the item is kept in a local until its handler is
    // bound by GetId() further down. In a label, & marks the mnemonic letter and the text after \t
    // is the shortcut, which a translation has to keep in that form to keep the key working.
    wxMenuItem* newItem =
        m_mainMenu->Append(new wxMenuItem(m_mainMenu, wxID_ANY, _("&New\tCtrl+N"), wxEmptyString, wxITEM_NORMAL));
    wxMenuItem* loadItem = m_mainMenu->Append(
        new wxMenuItem(m_mainMenu, wxID_ANY, _("&Load\tCtrl+O"), _("Load midi file to edit"), wxITEM_NORMAL));
    wxMenuItem* saveAsItem = m_mainMenu->Append(
        new wxMenuItem(m_mainMenu, wxID_ANY, _("Save &as\tCtrl+Shift+S"), wxEmptyString, wxITEM_NORMAL));
    wxMenuItem* saveItem =
        m_mainMenu->Append(new wxMenuItem(m_mainMenu, wxID_ANY, _("&Save\tCtrl+S"), wxEmptyString, wxITEM_NORMAL));
    // Labels with the ellipsis character go through TrUtf8, the plain ASCII ones through _().
    wxMenuItem* printItem = m_mainMenu->Append(
        new wxMenuItem(m_mainMenu, wxID_ANY, TrUtf8("&Print\u2026\tCtrl+P"), wxEmptyString, wxITEM_NORMAL));
    wxMenuItem* exportItem = m_mainMenu->Append(
        new wxMenuItem(m_mainMenu, wxID_ANY, TrUtf8("&Export overview\u2026"), wxEmptyString, wxITEM_NORMAL));
    m_mainMenu->AppendSeparator();
    wxMenuItem* refreshItem =
        m_mainMenu->Append(new wxMenuItem(m_mainMenu, wxID_ANY, _("&Refresh Midi"), wxEmptyString, wxITEM_NORMAL));
    wxMenuItem* simulateItem =
        m_mainMenu->Append(new wxMenuItem(m_mainMenu, wxID_ANY, _("Si&mulate Key"), wxEmptyString, wxITEM_NORMAL));
    m_mainMenu->AppendSeparator();
    wxMenuItem* aboutItem =
        m_mainMenu->Append(new wxMenuItem(m_mainMenu, wxID_ANY, _("A&bout"), wxEmptyString, wxITEM_NORMAL));
    wxMenuItem* exitItem =
        m_mainMenu->Append(new wxMenuItem(m_mainMenu, wxID_ANY, _("E&xit"), wxEmptyString, wxITEM_NORMAL));
    m_menuBar->Append(m_mainMenu, _("&Main"));
    m_editMenu = new wxMenu();
    m_undoItem =
        m_editMenu->Append(new wxMenuItem(m_editMenu, wxID_ANY, _("&Undo\tCtrl+Z"), wxEmptyString, wxITEM_NORMAL));
    m_redoItem = m_editMenu->Append(
        new wxMenuItem(m_editMenu, wxID_ANY, _("&Redo\tCtrl+Shift+Z"), wxEmptyString, wxITEM_NORMAL));
    // Both habits for Redo work; the menu shows the first.
    m_redoItem->AddExtraAccel(wxAcceleratorEntry(wxACCEL_CTRL, 'Y', m_redoItem->GetId()));
    // Both start greyed. The items are members, unlike most of the others, so that their state can
    // be changed after construction.
    m_undoItem->Enable(false);
    m_redoItem->Enable(false);
    wxMenuItem* learnActionItem = m_editMenu->Append(
        new wxMenuItem(m_editMenu, wxID_ANY, TrUtf8("&Learn for action\u2026\tCtrl+L"), wxEmptyString, wxITEM_NORMAL));
    wxMenuItem* learnSeriesItem = m_editMenu->Append(new wxMenuItem(
        m_editMenu, wxID_ANY, TrUtf8("Learn a &series\u2026\tCtrl+Shift+L"), wxEmptyString, wxITEM_NORMAL));
    m_menuBar->Append(m_editMenu, _("&Edit"));
    m_viewMenu = new wxMenu();
    wxMenuItem* monitorItem =
        m_viewMenu->Append(new wxMenuItem(m_viewMenu, wxID_ANY, _("MIDI &monitor"), wxEmptyString, wxITEM_NORMAL));
    // A check item flips its own mark when chosen, before the handler runs, so the handler finds
    // the new state already set.
    m_lightsItem = m_viewMenu->Append(
        new wxMenuItem(m_viewMenu, wxID_ANY, _("&Light mapped controls"), wxEmptyString, wxITEM_CHECK));
    m_menuBar->Append(m_viewMenu, _("&View"));
    // From here the frame owns the menu bar, and with it the menus and their items.
    SetMenuBar(m_menuBar);

    wxBoxSizer* mainSizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* topRow = new wxBoxSizer(wxHORIZONTAL);
    m_portChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0);
    // The choice has weight 1 against the spacer's 4, about a fifth of the row, but never less
    // than this minimum. With 1000 pixels to share a fifth would be 200, so it gets 250; with 2000
    // it gets about 400.
    m_portChoice->SetMinSize(wxSize(250, -1));
    // Its natural height however tall the window grows.
    topRow->Add(m_portChoice, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_topSpacerPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    // Fills the row beside the port choice; Tab passes it by.
    m_topSpacerPanel->SetCanFocus(false);
    topRow->Add(m_topSpacerPanel, 4, wxALL | wxEXPAND, 5);
    mainSizer->Add(topRow, 0, wxEXPAND, 5);

    wxBoxSizer* bodyRow = new wxBoxSizer(wxHORIZONTAL);
    m_mapGrid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    // The rows and columns must exist before the sizes and labels below can be set on them. The
    // list code fills the four columns by index: kind, key, action and row mark, so a column added
    // or moved here has to be changed there too. The one row is a start value that a refresh of
    // the list deletes.
    m_mapGrid->CreateGrid(1, 4, wxGrid::wxGridSelectCells);
    // Stops typing into cells; the program can still write them with SetCellValue.
    m_mapGrid->EnableEditing(false);
    m_mapGrid->EnableGridLines(true);
    m_mapGrid->EnableDragGridSize(false);
    m_mapGrid->SetMargins(0, 0);
    m_mapGrid->SetColSize(0, 50);
    m_mapGrid->SetColSize(1, 50);
    m_mapGrid->SetColSize(2, 200);
    m_mapGrid->SetColSize(3, 20);
    // Dragging changes just the position at which a column is shown. Its index stays, so code that
    // writes column 0 still reaches the kind after the user has moved it.
    m_mapGrid->EnableDragColMove(true);
    m_mapGrid->EnableDragColSize(true);
    m_mapGrid->SetColLabelSize(30);
    m_mapGrid->SetColLabelValue(0, _("Type"));
    m_mapGrid->SetColLabelValue(1, _("Note"));
    m_mapGrid->SetColLabelValue(2, _("Action to execute"));
    // A blank title, since a column without a label of its own would be headed by the grid's
    // default letter, D.
    m_mapGrid->SetColLabelValue(3, " ");
    m_mapGrid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_mapGrid->SetRowSize(0, 30);
    m_mapGrid->EnableDragRowSize(true);
    m_mapGrid->SetRowLabelSize(80);
    m_mapGrid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_mapGrid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    // The list takes the width the entry editor leaves; wider content scrolls
    // inside it instead of pushing the editor out of the window.
    m_mapGrid->SetMinSize(wxSize(200, 100));
    bodyRow->Add(m_mapGrid, 1, wxALL | wxEXPAND, 5);

    wxBoxSizer* rightColumn = new wxBoxSizer(wxVERTICAL);

    m_entryPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // Three columns and as many rows as the items need. Cells fill left to right in the order of
    // the Add calls, so the nine items below make three rows: channel with Delete, note with its
    // name, action with SetAction. Leaving one out would shift every later item by a cell.
    wxFlexGridSizer* entrySizer = new wxFlexGridSizer(0, 3, 0, 0);
    // Column 1, counted from 0, is the middle one with the values; it takes the spare width, so
    // the buttons stay at the right.
    entrySizer->AddGrowableCol(1);
    entrySizer->SetFlexibleDirection(wxBOTH);
    entrySizer->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    m_channelCaption = new wxStaticText(m_entryPanel, wxID_ANY, _("Midi Channel"), wxDefaultPosition, wxDefaultSize, 0);
    m_channelCaption->Wrap(-1);
    entrySizer->Add(m_channelCaption, 0, wxALL | wxALIGN_CENTER, 5);
    m_channelValue = new wxStaticText(m_entryPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    m_channelValue->Wrap(-1);
    entrySizer->Add(m_channelValue, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_deleteButton = new wxButton(m_entryPanel, wxID_ANY, _("Delete"), wxDefaultPosition, wxDefaultSize, 0);
    entrySizer->Add(m_deleteButton, 0, wxALL, 5);

    m_noteCaption = new wxStaticText(m_entryPanel, wxID_ANY, _("Note"), wxDefaultPosition, wxDefaultSize, 0);
    m_noteCaption->Wrap(-1);
    entrySizer->Add(m_noteCaption, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_noteValue = new wxStaticText(m_entryPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    m_noteValue->Wrap(-1);
    entrySizer->Add(m_noteValue, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_noteNameValue = new wxStaticText(m_entryPanel, wxID_ANY, _("Note_name"), wxDefaultPosition, wxDefaultSize, 0);
    m_noteNameValue->Wrap(-1);
    entrySizer->Add(m_noteNameValue, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    m_actionCaption = new wxStaticText(m_entryPanel, wxID_ANY, _("Action"), wxDefaultPosition, wxDefaultSize, 0);
    m_actionCaption->Wrap(-1);
    entrySizer->Add(m_actionCaption, 0, wxALL, 5);
    // A fixed width (set from the action names on offer): a longer action
    // from a file is shortened with an ellipsis rather than widening the
    // editor past the window's edge.
    m_actionValue = new wxStaticText(m_entryPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_actionValue->Wrap(-1);
    entrySizer->Add(m_actionValue, 0, wxALL, 5);
    m_setActionButton = new wxButton(m_entryPanel, wxID_ANY, _("SetAction"), wxDefaultPosition, wxDefaultSize, 0);
    entrySizer->Add(m_setActionButton, 0, wxALL, 5);

    m_entryPanel->SetSizer(entrySizer);
    m_entryPanel->Layout();
    entrySizer->Fit(m_entryPanel);
    // Weight 0 keeps the entry panel at its natural height; what is left of the column goes to the
    // panel shown below it.
    rightColumn->Add(m_entryPanel, 0, wxALL | wxEXPAND, 5);

    // Only fills the place of the mode box; Tab passes it by.
    m_modeBlankPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    m_modeBlankPanel->SetCanFocus(false);
    // The blank, mode and direction panels share one place. A sizer gives a hidden window no room,
    // so with one of them shown it fills the rest of the column. Each has weight 1: with two
    // shown, 300 pixels would be split into 150 each. Whoever shows one must hide the others and
    // lay out the frame again.
    m_modeBlankPanel->Hide();
    rightColumn->Add(m_modeBlankPanel, 1, wxALL | wxEXPAND, 5);

    m_modePanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* modeSizer = new wxBoxSizer(wxVERTICAL);
    // The order of the texts is the order of the mode numbers: the list code passes an entry's
    // mode straight to SetSelection, so mode 2 picks the third text. Putting a text in between
    // would show entries under the wrong mode.
    m_modeRadio =
        new RadioGroup(m_modePanel, _("Midi message type"),
                       {_("Detect button change by key press/release"), _("Detect buton change by note value"),
                        _("Detect button change by change note"), _("Detect button change by change mode")});
    // Matches what the editor shows while no entry is selected: the first mode.
    m_modeRadio->SetSelection(0);
    m_modeRadio->Show(3, false); // only for an entry of that mode
    modeSizer->Add(m_modeRadio, 0, wxALL, 5);
    m_modePanel->SetSizer(modeSizer);
    m_modePanel->Layout();
    modeSizer->Fit(m_modePanel);
    rightColumn->Add(m_modePanel, 1, wxALL | wxEXPAND, 5);

    // An encoder's direction, in the mode box's place.
    m_directionPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* directionSizer = new wxBoxSizer(wxVERTICAL);
    m_directionRadio = new RadioGroup(m_directionPanel, _("Encoder direction"),
                                      {_("Up only (clockwise)"), _("Down only (counter-clockwise)")});
    m_directionRadio->SetSelection(0);
    directionSizer->Add(m_directionRadio, 0, wxALL, 5);
    m_directionPanel->SetSizer(directionSizer);
    m_directionPanel->Layout();
    directionSizer->Fit(m_directionPanel);
    // Hidden at the start, which leaves the mode panel as the one in view.
    m_directionPanel->Hide();
    rightColumn->Add(m_directionPanel, 1, wxALL | wxEXPAND, 5);

    // Weight 0 across the row: the right column keeps the width its content needs, and the grid
    // gets the rest.
    bodyRow->Add(rightColumn, 0, wxEXPAND, 5);
    // The top row has weight 0, so this row takes all the remaining height. With no other weight
    // to share with, any positive number would do the same as 10.
    mainSizer->Add(bodyRow, 10, wxEXPAND, 5);

    SetSizer(mainSizer);
    Layout();

    // Started by the behaviour class, which knows how often it is needed.
    m_midiTimer.SetOwner(this, wxID_ANY);

    // The file path, "Unsaved changes", and notes: what the editor could not
    // do and what the last gesture did.
    m_statusBar = CreateStatusBar(3, wxSTB_SIZEGRIP, wxID_ANY);
    // "Unsaved changes" needs no more than its own width; the path and the
    // notes share the rest.
    const int statusWidths[] = {-2, FromDIP(130), -3};
    // A positive width is in pixels, a negative one a share of what the fixed fields leave. In a
    // bar with 1000 pixels for its fields and no display scaling, 870 remain after the 130, which
    // gives 348 to the path (2 of 5) and 522 to the notes (3 of 5). The count must equal the
    // number of fields created above.
    m_statusBar->SetStatusWidths(3, statusWidths);
    // The path takes what it needs, and gives way to a note to read whole.
    if (auto* shortening = dynamic_cast<ShorteningStatusBar*>(m_statusBar))
        shortening->FitFields(FromDIP(130));

    Centre(wxBOTH);

    // These controls have no caption of their own beside them, so a screen reader would have no
    // name to read out.
    SetAccessibleName(m_portChoice, _("MIDI input port"));
    SetAccessibleName(m_mapGrid, _("Map entries"));
    // Its cell area: a table of the rows and cells the grid draws.
    ListAccessible::Attach(m_mapGrid, _("Map entries"));
    SetAccessibleName(m_statusBar, _("Status bar"));

    // Connected without a source, so these handle events that reach the frame itself. One handler
    // takes both the window's and the application's activation.
    Connect(wxEVT_ACTIVATE, wxActivateEventHandler(MainFrame::OnActivate));
    Connect(wxEVT_ACTIVATE_APP, wxActivateEventHandler(MainFrame::OnActivate));
    Connect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(MainFrame::OnClose));
    // The timer's owner was set to this frame above, which is what brings its ticks here. wxID_ANY
    // accepts a timer of any id, so a second timer owned by the frame would land in the same
    // handler.
    Connect(wxID_ANY, wxEVT_TIMER, wxTimerEventHandler(MainFrame::OnMidiTimer));

    // Bound on the menu that holds the item and narrowed to its id. An item moved to another menu
    // needs its binding moved as well.
    m_mainMenu->Bind(wxEVT_MENU, &MainFrame::OnNew, this, newItem->GetId());
    m_mainMenu->Bind(wxEVT_MENU, &MainFrame::OnLoad, this, loadItem->GetId());
    m_mainMenu->Bind(wxEVT_MENU, &MainFrame::OnSaveAs, this, saveAsItem->GetId());
    m_mainMenu->Bind(wxEVT_MENU, &MainFrame::OnSave, this, saveItem->GetId());
    m_mainMenu->Bind(wxEVT_MENU, &MainFrame::OnPrint, this, printItem->GetId());
    m_mainMenu->Bind(wxEVT_MENU, &MainFrame::OnExportOverview, this, exportItem->GetId());
    m_mainMenu->Bind(wxEVT_MENU, &MainFrame::OnRefreshMidi, this, refreshItem->GetId());
    m_mainMenu->Bind(wxEVT_MENU, &MainFrame::OnSimulateKey, this, simulateItem->GetId());
    m_mainMenu->Bind(wxEVT_MENU, &MainFrame::OnAbout, this, aboutItem->GetId());
    m_mainMenu->Bind(wxEVT_MENU, &MainFrame::OnExit, this, exitItem->GetId());
    m_editMenu->Bind(wxEVT_MENU, &MainFrame::OnUndo, this, m_undoItem->GetId());
    m_editMenu->Bind(wxEVT_MENU, &MainFrame::OnRedo, this, m_redoItem->GetId());
    m_editMenu->Bind(wxEVT_MENU, &MainFrame::OnLearnForAction, this, learnActionItem->GetId());
    m_editMenu->Bind(wxEVT_MENU, &MainFrame::OnLearnSeries, this, learnSeriesItem->GetId());
    // Mouse motion does not travel up from child windows, and the grid consists of several, so
    // binding on the grid itself would miss it. Cells and row labels scroll vertically together,
    // and the handler finds the row from the y position alone, so one handler serves both.
    m_mapGrid->GetGridWindow()->Bind(wxEVT_MOTION, &MainFrame::OnGridMotion, this);
    m_mapGrid->GetGridRowLabelWindow()->Bind(wxEVT_MOTION, &MainFrame::OnGridMotion, this);
    // The frame gets this event before the focused control sees the key press. The handler must
    // skip the keys it does not use, or they never reach the control.
    Bind(wxEVT_CHAR_HOOK, &MainFrame::OnCharHook, this);
    m_viewMenu->Bind(wxEVT_MENU, &MainFrame::OnMidiMonitor, this, monitorItem->GetId());
    m_viewMenu->Bind(wxEVT_MENU, &MainFrame::OnLightMappedControls, this, m_lightsItem->GetId());

    m_portChoice->Connect(wxEVT_CHOICE, wxCommandEventHandler(MainFrame::OnPortSelected), nullptr, this);
    // The last argument makes the frame the object the handler is called on; without it the call
    // would be made on the grid. The same holds for the connections below.
    m_mapGrid->Connect(wxEVT_GRID_CELL_LEFT_CLICK, wxGridEventHandler(MainFrame::OnGridCellClick), nullptr, this);
    // Needed beside the click, because the arrow keys move the grid's cursor without one.
    m_mapGrid->Connect(wxEVT_GRID_SELECT_CELL, wxGridEventHandler(MainFrame::OnGridSelectCell), nullptr, this);
    // A handler bound at run time comes before the grid's own key handling, so a key it does not
    // skip will not move the cursor.
    m_mapGrid->Bind(wxEVT_KEY_DOWN, &MainFrame::OnGridKey, this);
    m_deleteButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(MainFrame::OnDeleteClicked), nullptr, this);
    m_setActionButton->Connect(wxEVT_BUTTON, wxCommandEventHandler(MainFrame::OnSetActionClicked), nullptr, this);
    m_modeRadio->Connect(wxEVT_RADIOBOX, wxCommandEventHandler(MainFrame::OnModeSelected), nullptr, this);
    m_directionRadio->Connect(wxEVT_RADIOBOX, wxCommandEventHandler(MainFrame::OnDirectionSelected), nullptr, this);
}

// Called by CreateStatusBar. During the constructor a virtual call goes no deeper than this class,
// so an override in a derived class would not be used for the bar made there.
wxStatusBar* MainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name)
{
    wxStatusBar* bar = new ShorteningStatusBar(this, id, style, name);
    // The bar's constructor is not given the number of fields, so it is set here, before the
    // caller sets their widths.
    bar->SetFieldsCount(number);
    return bar;
}

// Runs while the child widgets still exist, as the base class deletes them afterwards, so the
// pointers can be used here. Events sent during that teardown then no longer reach these handlers
// through a frame that is half gone.
MainFrame::~MainFrame()
{
    Disconnect(wxEVT_ACTIVATE, wxActivateEventHandler(MainFrame::OnActivate));
    Disconnect(wxEVT_ACTIVATE_APP, wxActivateEventHandler(MainFrame::OnActivate));
    Disconnect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(MainFrame::OnClose));
    Disconnect(wxID_ANY, wxEVT_TIMER, wxTimerEventHandler(MainFrame::OnMidiTimer));

    // Disconnect finds an entry by comparing event type, handler and sink, so these arguments must
    // repeat those of the matching Connect. Change one side and the other has to follow, or the
    // connection stays.
    m_portChoice->Disconnect(wxEVT_CHOICE, wxCommandEventHandler(MainFrame::OnPortSelected), nullptr, this);
    m_mapGrid->Disconnect(wxEVT_GRID_CELL_LEFT_CLICK, wxGridEventHandler(MainFrame::OnGridCellClick), nullptr, this);
    m_mapGrid->Disconnect(wxEVT_GRID_SELECT_CELL, wxGridEventHandler(MainFrame::OnGridSelectCell), nullptr, this);
    m_deleteButton->Disconnect(wxEVT_BUTTON, wxCommandEventHandler(MainFrame::OnDeleteClicked), nullptr, this);
    m_setActionButton->Disconnect(wxEVT_BUTTON, wxCommandEventHandler(MainFrame::OnSetActionClicked), nullptr, this);
    m_modeRadio->Disconnect(wxEVT_RADIOBOX, wxCommandEventHandler(MainFrame::OnModeSelected), nullptr, this);
    m_directionRadio->Disconnect(wxEVT_RADIOBOX, wxCommandEventHandler(MainFrame::OnDirectionSelected), nullptr, this);
}

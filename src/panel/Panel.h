#pragma once

#include "panel/Geometry.h"
#include "panel/Spot.h"
#include "panel/UiRecords.h"
#include "synth/Catalogue.h"
#include "synth/PanelSetup.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The cabinet panel's model: the setting it edits, its interaction state, and the
// layout every paint and every hit test computes from the panel's size and state.
//
// All geometry is in component pixels, origin top left, y down. Layout functions
// read only the panel's members, the current catalogue (synth/Catalogue.h) and the
// drawing look's text measure (panel/UiLook.h); they cache nothing, so painting and
// hit testing always agree. An absent element is laid out as an empty rectangle.
//
// The layout places controls by the Setup's values limited to what each control
// can show (a 2 m distance puts the slider's thumb at its top, an EQ frequency past
// the plot puts its handle on the plot's edge), and lays out a value that is not
// finite as the Setup's member default; the Setup itself keeps its values.
namespace vantor
{
namespace ui
{
class Graphics;
}

// ---- Layout that depends only on the current catalogue and the drawing look ----

const std::vector<std::string>& currentMicIds();
bool hasSpeakerChips();

// A button or chip label's width: the text measured at 13 px with tracking 0.06,
// rounded to the nearest integer, plus 4.
int labelWidth (const char* text);

// 0..1 on the logarithmic distance scale: 1 cm and less at 0, the catalogue's
// distance scale (30 cm) and more at 1. NaN gives 0.
float distanceFraction (float metres);

// "5 cm" below 1 m (whole centimetres, halves to even), else "1.2 m" (the tenths
// cut, not rounded). A value that is not finite gives "".
std::string formatDistance (float metres);

// Whole degrees (halves to even) and the degree sign: "35°". Not finite gives "".
std::string formatAngle (float degrees);

// The y of the position-chip row in both microphone columns: below the model rows.
int positionChipY();

// Speaker chips over the cabinet view: one per catalogue speaker, then the cone
// chip when the catalogue names a cone; none without speakers. Chip i (i < 0: the
// cone chip) of a panel `width` wide; empty when there is no such chip.
int speakerChipCount();
ui::Rectangle<float> speakerChipRect (int width, int i);

// Back tabs: the catalogue's back-tab list, or closed, ported, open when it is
// empty; then the wall tab when the catalogue has one. Drawn rectangles of tab i
// and of the wall tab (empty when absent or out of range).
int tabStripWidth();
int backTabCount();
int backForTab (int i); // -1 for a tab that does not exist
ui::Rectangle<float> backTabRect (int i);
ui::Rectangle<float> wallTabRect();

// The room row (only when the catalogue lists rooms): its title, chip i (-1 the
// OFF chip) and chip i's label. Empty rectangles and "" without rooms.
ui::Rectangle<float> roomTitleRect();
ui::Rectangle<float> roomChipRect (int i);
std::string rowLabel (int i);

class Panel
{
public:
    using Setup = PanelSetup;
    using MicSetup = PanelMicSetup;

    struct Mark
    {
        float x = 0.0f; // driver radii, as microphone positions
        float y = 0.0f;
        float score = 0.0f;
    };

    struct Tile
    {
        int index = -1; // look
        ui::Rectangle<float> area;
    };

    struct ModelRowRef
    {
        std::int32_t mic = -1;
        std::int32_t row = -1;
    };

    // The help box's wrapped lines and what they were built from.
    struct HelpCache
    {
        const char* text = nullptr;
        std::string key;
        int width = 0;
        std::vector<std::string> lines;
    };

    enum DragMode : std::int32_t
    {
        dragNone = 0,
        dragPosition = 1,
        dragDistance = 2,
        dragAngle = 3,
        dragBlend = 4,
        dragShift = 5,
        dragFilter = 6,
        dragBell = 7
    };

    // ---- Hooks and flags the owner sets ----

    std::function<void()> repaint;
    std::function<void (ui::Rectangle<int>)> repaintArea;
    std::function<void (int, Setup)> onSetup;       // final change: (look, setting)
    std::function<void (int, Setup)> onSetupPlaced; // final change not to be place-searched
    std::function<void (int, Setup)> onPreview;     // intermediate setting during a drag or wheel
    std::function<void()> onClose;                  // the CLOSE button exists while set
    std::function<void()> onDownload;               // DOWNLOAD IR exists while set
    std::function<void()> onFormats;                // its format arrow exists while set
    std::string formatLine;
    bool showDefault = true;                        // the DEFAULT button exists
    std::function<void (int, Setup)> onFindPlace;   // FIND BEST POSITION exists while set
    bool spectrumEnabled = false;
    std::function<void()> onEqMenu;

    // ---- Interaction and animation state ----

    std::int32_t selected = -1; // look, -1 none
    Spot hover;
    std::int32_t focusMic = -1;
    ui::Point<float> dragOffset;
    bool moved = false;
    bool micInfoHover = false;
    float micHold = 0.0f;
    std::int32_t helpSpot = -1;
    bool helpPinned = false;
    bool helpHover = false;
    float helpHold = 0.0f;
    bool helpClosed = false;
    mutable HelpCache helpCache; // kept by helpLines, which painting and hit testing call
    std::vector<Mark> marks;
    bool marksHold = false;
    float marksAlpha = 0.0f;
    double marksFadeStart = 0.0;
    float tabHover = 0.0f;
    std::int32_t tabHovered = -1;
    float rowHover = 0.0f;
    ModelRowRef rowHovered;
    ui::Rectangle<float> sliderTrack;
    Setup setup;
    bool dragging = false;
    std::int32_t dragMode = dragNone;
    std::int32_t dragMic = 0;
    bool confirmPending = false;
    double confirmUntil = 0.0;
    std::int32_t width = 960;
    std::int32_t height = 472;
    double clock = 0.0;
    std::vector<float> response;
    std::vector<float> reference;
    std::vector<float> interaction;
    std::vector<float> notch;
    std::int32_t eqDrag = 0;
    float pressY = 0.0f;
    std::int32_t pressSlope = 12;
    double wheelCommitAt = 0.0;
    std::vector<float> outputSpectrum;
    std::vector<float> inputSpectrum;
    bool spectrumShown = true;
    bool inBand = false;
    float bandHover = 0.0f;

    // ---- Values the layout reads (PanelLayoutValues.cpp) ----

    const CabLook* selectedLook() const; // null when none is selected
    bool micOn (int mic) const;
    // The Setup as the layout places it: every number that is not finite replaced by
    // the member default of its field.
    Setup laidOutSetup() const;

    // ---- Layout: frame, bottom buttons and help (PanelLayoutFrame.cpp, PanelHelpText.cpp) ----

    int buttonRowAllowance() const; // -26 while CLOSE or DEFAULT exists, else 0
    int contentHeight() const;      // the height above the button row
    int bandTop() const;
    ui::Rectangle<int> bandRect() const;
    ui::Rectangle<int> closeRect() const;
    ui::Rectangle<int> defaultRect() const;
    ui::Rectangle<int> helpButtonRect() const;
    ui::Rectangle<int> helpBoxRect() const; // empty while no help section is shown
    // The help box's text wrapped to `width` (painting and hit testing pass width - 74):
    // paragraphs of lines, one "" between two paragraphs. Cached; the reference
    // stays valid until a call with another width or catalogue.
    const std::vector<std::string>& helpLines (int width) const;

    // ---- Layout: cabinet tiles (PanelLayoutLeft.cpp, with the tabs and the room row) ----

    ui::Rectangle<int> tileArea() const;
    std::vector<Tile> tiles() const; // one per box of the layout groups, all at one scale
    // The pixels of microphone `mic`'s dot on the selected tile; empty without one.
    ui::Rectangle<int> tileDotRect (int mic) const;

    // ---- Layout: microphone columns (PanelLayoutColumns.cpp) ----

    int micColumnX (int mic) const; // the column is 108 wide
    ui::Rectangle<int> modelRowRect (int mic, int row) const;
    ui::Rectangle<int> positionChipRect (int mic, int i) const; // 0 CAP, 1 EDGE, 2 OFF
    ui::Rectangle<int> findButtonRect() const;
    ui::Rectangle<int> pairButtonRect() const;
    ui::Rectangle<int> alignRect() const;
    ui::Rectangle<int> invertRect() const;
    ui::Point<float> shiftSliderOrigin() const; // the 96 px track: -1 ms at the origin, +1 at its end
    ui::Rectangle<int> shiftSliderHitRect() const;
    float shiftKnobX() const; // the knob's centre

    // ---- Layout: cabinet view (PanelLayoutView.cpp) ----

    ui::Rectangle<float> cabinetViewRect() const;
    ui::Rectangle<int> viewFrameRect() const; // the framed area everything in the view is drawn within
    ui::Rectangle<float> hornInsetRect() const; // empty without a selected look with a horn
    ui::Rectangle<float> hornChipsRect() const;
    ui::Rectangle<float> hornChipRect (int i) const; // 0 OFF, 1 -12, 2 -6, 3 0 dB
    // The first driver's centre and the pixels per driver radius.
    ui::Point<float> viewCentre() const;
    float viewScale() const;
    // A microphone position (driver radii, y up) on the view, and back.
    ui::Point<float> pointForPosition (float x, float y) const;
    ui::Point<float> positionForPoint (ui::Point<float> p) const;
    ui::Point<float> micPosition (int mic) const; // kept 1 px inside the view
    // The microphone whose distance slider and angle handle are shown and hit: the
    // dragged one during a distance or angle drag, else with no drag the focused one
    // while it is on; -1 none.
    int controlMic() const;
    float micDistanceFraction (int mic) const;
    float micLength (int mic) const;
    // The microphone's lean in radians, clockwise: its angle within the angle
    // control's 0..60 degrees, negative left of the view's centre (it leans away).
    float micTilt (int mic) const;
    ui::Point<float> micHandle (int mic) const;
    ui::Point<float> distanceSliderOrigin (int mic) const; // the track is 6 x 80 from here
    ui::Rectangle<float> distanceLabelRect (int mic) const;
    std::string distanceText (int mic) const;
    std::string angleText (int mic) const;
    ui::Rectangle<float> blendBarRect() const;
    float blendThumbX() const; // the thumb's centre

    // ---- Layout: response band (PanelLayoutBand.cpp) ----

    ui::Rectangle<float> plotRect() const;
    // 30 Hz .. 12 kHz across the plot (logarithmic), +15 .. -30 dB down it.
    float freqToX (double hz) const;
    double xToFreq (float x) const;
    float dbToY (double db) const;
    double yToDb (float y) const;
    ui::Rectangle<int> eqButtonRect() const;
    ui::Rectangle<int> downloadRect() const;
    ui::Rectangle<int> formatsRect() const;
    // Filter i (0 high-pass, 1 low-pass): its line, on the plot's left or right edge
    // while the filter is off, and its name label.
    float filterLineX (int i) const;
    ui::Rectangle<float> filterLabelRect (int i) const;
    ui::Point<float> bellHandle (int i) const; // inside the plot

    // ---- Hit testing (PanelHitTest.cpp) ----

    // The element under the point; {0, -1, -1} for nothing.
    Spot spotAt (ui::Point<float> p) const;
    // The microphone whose body holds the point, the farther one first; -1 none.
    int micBodyAt (ui::Point<float> p) const;

    // ---- Painting: the whole panel, its frame, tiles, tabs, cabinet view and help
    // box (PanelPaint*.cpp) ----

    // The whole panel, back to front, over whatever lies beneath it (it paints no
    // background). Work outside the graphics' clip region is skipped where that
    // saves most: a paint of the lower band alone leaves out the tiles, the tabs and
    // the cabinet view. Positions that are not finite are skipped, never drawn.
    void paint (ui::Graphics& g) const;
    // The right-hand area above the band: the microphone columns, the cabinet view
    // with its microphones and controls, and the buttons beside and below it.
    void paintCabinetView (ui::Graphics& g) const;
    // Microphone column A (0) or B (1): title, model rows, position chips and, for B,
    // ALIGN, invert and the time shift.
    void drawMicColumn (ui::Graphics& g, int mic) const;
    // The label colour of a toggle whose spot kind is given, on or off, as hovered.
    std::uint32_t toggleColour (bool on, int kind) const;
    // The colour of speaker chip `chip` (-1 the cone chip) while `current` is the
    // speaker in use.
    std::uint32_t speakerChipColour (int current, int chip) const;

    // ---- Painting: the response and EQ view (PanelResponse*.cpp) ----

    // The lower band: separator, title watermark, interaction strip, live spectra,
    // grid, reference and response curves; with a cabinet selected also the EQ curve
    // with its filter markers, bell handles and value tooltip, the EQ toggle and the
    // download button. Curves of the wrong size are not drawn, and points that are not
    // finite are left out, so only finite numbers reach the Graphics.
    void paintResponse (ui::Graphics& g) const;

    // The value tooltip of the EQ: the text and the point it is placed by, taken from
    // the last active item of bells 0..2, then the high-pass and the low-pass. Empty
    // text while nothing is hovered or dragged, or the EQ is off.
    struct EqTooltip
    {
        std::string text;
        ui::Point<float> anchor;
    };
    EqTooltip eqTooltip() const;

    // A filter is lit, a bell active, while it is dragged or under the pointer.
    bool filterLit (int i) const;
    bool bellActive (int i) const;

    void paintBandBackdrop (ui::Graphics& g) const;    // separator and watermark
    void paintInteraction (ui::Graphics& g) const;     // the A/B strip
    void paintSpectra (ui::Graphics& g) const;         // input, then output
    void paintGrid (ui::Graphics& g) const;            // frequency and gain lines, labels
    void paintResponseCurves (ui::Graphics& g) const;  // reference, then response by notch depth
    void paintEqCurve (ui::Graphics& g) const;
    void paintFilterMarkers (ui::Graphics& g) const;
    void paintBellHandles (ui::Graphics& g) const;
    void paintEqTooltip (ui::Graphics& g) const;
    void paintEqToggle (ui::Graphics& g) const;
    void paintDownloadButton (ui::Graphics& g) const;  // with its format arrow and line

    // ---- Pointer actions and reports (PanelActions*.cpp) ----
    //
    // Each runs inside the owner's current-catalogue scope. A final change goes out
    // through notifyChange, an intermediate value through onPreview.

    // A press (PanelActionsPress.cpp). `popup`: the secondary button, or the primary
    // one with Ctrl; it only opens the EQ menu over the lower band.
    void press (ui::Point<float> p, bool popup);
    // The Setup carried over when the user picks look `newLook` after `oldLook`.
    static Setup setupForCabinet (int oldLook, int newLook, Setup s);

    // Drags (PanelActionsDrag.cpp). dragTo applies the pointer to the control being
    // dragged and previews; release ends the drag and brings the hover up to date.
    void dragTo (ui::Point<float> p);
    void release (ui::Point<float> p);
    // Ends a drag under way with its final change (a position drag that never moved
    // only repaints); nothing without one. The picker also calls it when the drag is
    // lost: focus gone, hidden, or the button let go where the panel did not see it.
    void endDrag();
    // Asks for a repaint of what a step of the drag under way can change: the view,
    // the microphone's position chips and its dot on the selected tile (`dotBefore`:
    // where the dot was before the step), the shift row, or the band.
    void repaintDragged (ui::Rectangle<int> dotBefore);

    // Double clicks and the wheel (PanelActionsWheel.cpp).
    void doubleClick (ui::Point<float> p);
    void wheel (ui::Point<float> p, float dy); // dy: up positive, already un-reversed
    // Delivers a wheel edit still waiting for its settle time as a final change now.
    void settleWheel();

    // Hover (PanelActionsHover.cpp): a pointer move, and the pointer leaving.
    // `afterRelease` limits the update to what a button release changes.
    void hoverAt (ui::Point<float> p, bool afterRelease = false);
    void pointerLeft();

    // One animation step at `now` seconds (PanelActionsTimer.cpp).
    void tick (double now);
    // A place found by a running search: x, y in driver radii.
    void markPlace (float x, float y, float score);

    // Reports (PanelActionsReports.cpp).
    void notifyChange();
    void preview();
    void requestRepaint();
    void repaintBand(); // the lower band, or everything without an area hook
};

// The horn of a tile whose look has one: its point, and the distance from it within
// which the pointer is over it.
ui::Point<float> tileHornPoint (const Panel::Tile& tile);
float tileHornRadius (const Panel::Tile& tile);
}

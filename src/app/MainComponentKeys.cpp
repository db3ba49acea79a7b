#include "app/MainComponent.h"

// The keyboard shortcuts and files dropped on the window.
namespace vantor::app
{
bool MainComponent::keyPressed (const juce::KeyPress& key)
{
    // A shortcut matches only with exactly its modifiers: Ctrl + Alt + Z is not undo.
    // Ctrl stands for the command key here; letters match in either case.
    const juce::ModifierKeys none, command (juce::ModifierKeys::commandModifier),
        commandShift (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
    const auto pressed = [&key] (int code, juce::ModifierKeys mods) { return key == juce::KeyPress (code, mods, 0); };

    // Undo and redo are taken even when there is nothing to undo or redo.
    if (pressed ('z', command))
    {
        header.undo();
        return true;
    }
    if (pressed ('z', commandShift) || pressed ('y', command))
    {
        header.redo();
        return true;
    }
    for (int i = 0; i < header.registerCount(); ++i)
    {
        if (pressed ('1' + i, none))
        {
            header.selectRegister (i);
            return true;
        }
    }
    if (pressed (juce::KeyPress::spaceKey, none))
    {
        if (! samplePlayer || ! (engine->isLiveInput() || engine->fileSource()))
            return false;
        switchPlaying();
        return true;
    }
    if (pressed (juce::KeyPress::leftKey, none) || pressed (juce::KeyPress::rightKey, none))
    {
        header.stepPreset (pressed (juce::KeyPress::leftKey, none) ? -1 : 1);
        return true;
    }
    return false;
}

bool MainComponent::isInterestedInFileDrag (const juce::StringArray&)
{
    return samplePlayer;
}

void MainComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (samplePlayer && ! files.isEmpty())
        loadChosenSample (juce::File (files[0]));
}
}

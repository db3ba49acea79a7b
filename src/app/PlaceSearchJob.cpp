#include "app/MainComponent.h"

#include "app/FoundPlace.h"

// A microphone place search on the render pool: its places marked on the panel as
// they are found, and the best one applied when the setting still allows.
namespace vantor::app
{
struct MainComponent::PlaceProgress : juce::MessageManager::MessageBase
{
    PlaceProgress (MainComponent& o, std::weak_ptr<int> t, const synth::Place& p, double s)
        : owner (o), token (std::move (t)), place (p), score (s)
    {
    }

    void messageCallback() override
    {
        if (const auto alive = token.lock())
            owner.markFoundPlace (float (place.x), float (place.y), score);
    }

    MainComponent& owner; // touched only while the token lives
    std::weak_ptr<int> token;
    synth::Place place;
    double score;
};

struct MainComponent::PlaceResult : juce::MessageManager::MessageBase
{
    PlaceResult (MainComponent& o, std::weak_ptr<int> t, State s, synth::PlaceSearchOutcome out)
        : owner (o), token (std::move (t)), searched (std::move (s)), outcome (std::move (out))
    {
    }

    void messageCallback() override
    {
        if (const auto alive = token.lock())
            owner.endPlaceSearch (searched, outcome);
    }

    MainComponent& owner;
    std::weak_ptr<int> token;
    State searched;
    synth::PlaceSearchOutcome outcome;
};

void MainComponent::findPlace (const State& s, bool refine)
{
    if (closing.load() != 0 || (! s.micA.on && ! s.micB.on))
        return;
    std::weak_ptr<int> token = aliveToken;
    pool.addJob ([this, token, s, refine] {
        // Called from every search thread: it only posts, never touches the component.
        const auto progress = [this, token] (const synth::Place& place, double score) {
            (new PlaceProgress (*this, token, place, score))->post();
        };
        auto outcome = synth::runPlaceSearch (s, refine, &closing, progress);
        if (closing.load() == 0)
            (new PlaceResult (*this, token, s, std::move (outcome)))->post();
    });
}

void MainComponent::markFoundPlace (float x, float y, double score)
{
    const CatalogueScope scope (picker.getCatalogue());
    picker.markPlace (x, y, float (score));
}

void MainComponent::endPlaceSearch (const State& searched, const synth::PlaceSearchOutcome& outcome)
{
    picker.panel.marksHold = false; // the marks fade out from the next timer step
    picker.panel.marksFadeStart = -1.0;
    if (const auto placed = stateWithFoundPlace (state, searched, outcome))
        applyState (*placed);
}
}

#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class LoadingController;

// Runs a bright dot round the ring of dots under it at a steady rate of unscaled time, so it
// keeps turning while the game is paused or busy loading.
class Spinner : public engine::Component {
public:
    float turnsPerSecond = 0.75f;

protected:
    void Update() override;
};

// A loading-screen text: the loading screen is up before the texts are, so the label stays
// empty until the language table is loaded and then shows the text of `key`.
class LoadingLabel : public engine::Component {
public:
    std::string key;

protected:
    void Update() override;
};

// Tells the player how far start-up has got: loading until the services are ready, and that it
// is taking longer than it should once the loading says so.
class StartupStatusLabel : public engine::Component {
public:
    engine::Ref<LoadingController> controller;

protected:
    void Update() override;
};

// Brings its object in from transparent when the scene starts.
class FadeInOnStart : public engine::Component {
public:
    float seconds = 0.6f;

protected:
    void Start() override;
};

void BuildLoadingScene();

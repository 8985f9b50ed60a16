#include "platform/engine/engine.h"

#include "platform/engine/log.h"
#include "platform/engine/sequence_state.h"
#include "platform/engine/utf.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

namespace petek {

Engine* Engine::current_ = nullptr;

Engine::Engine() {
    previous_ = current_;
    current_ = this;
}

Engine::~Engine() {
    // Sequences first (their frames may still reach their owners), then the whole tree.
    for (auto& s : sequences_)
        s->finish();
    sequences_.clear();
    auto roots = std::move(roots_);
    for (auto& r : roots)
        prepareForDeletion(*r);
    roots.clear();
    current_ = previous_;
}

Engine& Engine::current() {
    if (!current_) {
        // A behaviour reaching for an engine that does not exist is a programming fault;
        // a process-wide engine keeps it from crashing.
        static Engine fallback;
        Log::error("engine: no engine is running; using a fallback");
        return fallback;
    }
    return *current_;
}

bool Engine::exists() {
    return current_ != nullptr;
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(int buildIndex, SceneBuilder builder) {
    scenes_[buildIndex] = std::move(builder);
}

bool Engine::hasScene(int buildIndex) const {
    return scenes_.count(buildIndex) != 0;
}

void Engine::loadScene(int buildIndex) {
    if (!hasScene(buildIndex)) {
        Log::error("engine: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    pendingScene_ = buildIndex;
}

void Engine::loadSceneNow(int buildIndex) {
    auto it = scenes_.find(buildIndex);
    if (it == scenes_.end()) {
        Log::error("engine: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    pendingScene_ = -1;
    // End the scene: every root that is not persistent goes, with its sequences.
    std::vector<std::unique_ptr<GameObject>> keep, drop;
    for (auto& r : roots_)
        (r->persistent_ ? keep : drop).push_back(std::move(r));
    roots_ = std::move(keep);
    for (auto& r : drop)
        prepareForDeletion(*r);
    drop.clear();
    compactRegistries();
    for (auto& [id, p] : pointers_) {
        p.press.reset();
        p.hover.reset();
        p.clickOn.reset();
    }
    focusedInput_.reset();
    activeScene_ = buildIndex;
    ++sceneLoads_;
    std::size_t firstNew = roots_.size();
    building_ = true;
    it->second(*this);
    building_ = false;
    // Awake after the whole scene exists, so that awake() may find any object of it.
    std::vector<GameObject*> fresh;
    for (std::size_t i = firstNew; i < roots_.size(); ++i)
        fresh.push_back(roots_[i].get());
    for (auto* r : fresh)
        if (r->activeInHierarchy()) awakeTree(*r);
}

// ---------------------------------------------------------------- objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    obj->engine_ = this;
    obj->parent_ = parent;
    // Made at run time (not by a scene builder): its components awake as they are added.
    obj->everActive_ = !building_ && (!parent || parent->activeInHierarchy());
    GameObject& ref = *obj;
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
    return ref;
}

void Engine::cloneInto(const GameObject& src, GameObject& dst) {
    dst.tag = src.tag;
    dst.transform = src.transform;
    dst.active_ = src.active_;
    for (auto& c : src.components_) {
        auto copy = c->clone();
        copy->owner_ = &dst;
        Component& ref = *copy;
        dst.components_.push_back(std::move(copy));
        ref.attached();
    }
    for (auto& ch : src.children_) {
        GameObject& child = createObject(ch->name, &dst);
        cloneInto(*ch, child);
    }
}

namespace {
void registerTree(Engine& e, GameObject& o) {
    for (auto& c : o.components())
        e.componentAttached(*c);
    for (auto& ch : o.children())
        registerTree(e, *ch);
}
} // namespace

GameObject& Engine::clone(const GameObject& original, GameObject* parent) {
    GameObject& copy = createObject(original.name, parent);
    cloneInto(original, copy);
    registerTree(*this, copy);
    if (copy.activeInHierarchy()) awakeTree(copy);
    return copy;
}

void Engine::destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    object->destroyPending_ = true;
    destroyQueue_.emplace_back(object);
}

void Engine::dontDestroyOnLoad(GameObject& root) {
    if (root.parent_) {
        Log::warning("engine: only a root object can outlive its scene: " + root.name);
        return;
    }
    root.persistent_ = true;
}

namespace {
GameObject* findIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name,
                   bool includeInactive, bool persistentOnly, bool skipPersistent) {
    for (auto& r : list) {
        if (persistentOnly && !r->persistent()) continue;
        if (skipPersistent && r->persistent()) continue;
        std::vector<GameObject*> stack{r.get()};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (o->destroyPending()) continue;
            if (!includeInactive && !o->activeSelf()) continue;
            if (o->name == name) return o;
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
                stack.push_back(it->get());
        }
    }
    return nullptr;
}
} // namespace

GameObject* Engine::find(std::string_view name) const {
    if (auto* o = findIn(roots_, name, false, true, false)) return o;
    return findIn(roots_, name, false, false, true);
}

GameObject* Engine::findAny(std::string_view name) const {
    if (auto* o = findIn(roots_, name, true, true, false)) return o;
    if (auto* o = findIn(roots_, name, true, false, true)) return o;
    // An object waiting for destruction is still reachable for inspection.
    for (auto& r : roots_) {
        if (r->name == name) return r.get();
        if (auto* f = r->findDescendant(name)) return f;
    }
    return nullptr;
}

void Engine::forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!includeInactive && !o.activeSelf()) return;
        fn(o);
        for (std::size_t i = 0; i < o.children().size(); ++i)
            walk(*o.children()[i]);
    };
    for (std::size_t i = 0; i < roots_.size(); ++i)
        walk(*roots_[i]);
}

// ---------------------------------------------------------------- component bookkeeping

void Engine::componentAttached(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        if (b->registered_) return;
        b->registered_ = true;
        behaviours_.push_back(b);
        // Added at run time to an active object: awake now, as a clone would.
        if (c.gameObject().activeInHierarchy() && c.gameObject().everActive_ && !b->awoken_) {
            b->awoken_ = true;
            b->awake();
            if (b->enabled_) b->onEnable();
            pendingStarts_.push_back(b);
        }
    } else if (auto* a = dynamic_cast<Animator*>(&c)) {
        if (std::find(animators_.begin(), animators_.end(), a) == animators_.end())
            animators_.push_back(a);
    } else if (auto* t = dynamic_cast<TriggerArea2D*>(&c)) {
        if (std::find(triggers_.begin(), triggers_.end(), t) == triggers_.end())
            triggers_.push_back(t);
    }
}

void Engine::awakeTree(GameObject& o) {
    if (!o.activeSelf()) return;
    o.everActive_ = true;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(o.components_[i].get());
        if (!b) continue;
        if (!b->registered_) componentAttached(*b);
        if (!b->awoken_) {
            b->awoken_ = true;
            b->awake();
            if (b->enabled_) b->onEnable();
            if (!b->started_) pendingStarts_.push_back(b);
        } else if (b->enabled_) {
            b->onEnable();
        }
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i)
        awakeTree(*o.children_[i]);
}

void Engine::objectActivated(GameObject& o) {
    if (o.activeInHierarchy()) {
        awakeTree(o);
    } else {
        std::function<void(GameObject&)> off = [&](GameObject& g) {
            for (auto& c : g.components_)
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_ && b->enabled_)
                    b->onDisable();
            for (auto& ch : g.children_)
                if (ch->active_) off(*ch);
        };
        off(o);
    }
}

void Engine::behaviourEnabledChanged(Behaviour& b, bool enabled) {
    if (!b.awoken_ || !b.gameObject().activeInHierarchy()) return;
    if (enabled) {
        b.onEnable();
        if (!b.started_ &&
            std::find(pendingStarts_.begin(), pendingStarts_.end(), &b) == pendingStarts_.end())
            pendingStarts_.push_back(&b);
    } else {
        b.onDisable();
    }
}

void Engine::prepareForDeletion(GameObject& o) {
    for (auto& ch : o.children_)
        prepareForDeletion(*ch);
    for (auto& c : o.components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            if (b->awoken_) b->onDestroy();
            stopSequencesOf(*b);
            b->registered_ = false;
        }
    }
    // Registries hold raw pointers; they are compacted against this flag.
    registriesDirty_ = true;
    for (auto& c : o.components_) {
        auto* raw = c.get();
        std::replace(behaviours_.begin(), behaviours_.end(), dynamic_cast<Behaviour*>(raw),
                     static_cast<Behaviour*>(nullptr));
        if (auto* b = dynamic_cast<Behaviour*>(raw))
            std::replace(pendingStarts_.begin(), pendingStarts_.end(), b,
                         static_cast<Behaviour*>(nullptr));
        if (auto* a = dynamic_cast<Animator*>(raw))
            std::replace(animators_.begin(), animators_.end(), a, static_cast<Animator*>(nullptr));
        if (auto* t = dynamic_cast<TriggerArea2D*>(raw))
            std::replace(triggers_.begin(), triggers_.end(), t,
                         static_cast<TriggerArea2D*>(nullptr));
    }
}

void Engine::compactRegistries() {
    if (!registriesDirty_) return;
    registriesDirty_ = false;
    auto strip = [](auto& v) { v.erase(std::remove(v.begin(), v.end(), nullptr), v.end()); };
    strip(behaviours_);
    strip(pendingStarts_);
    strip(animators_);
    strip(triggers_);
}

void Engine::runDestroys() {
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : queue) {
            GameObject* o = ref.get();
            if (!o) continue;
            // A parent destroyed in the same frame may already have taken it.
            auto& list = o->parent_ ? o->parent_->children_ : roots_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == o; });
            if (it == list.end()) continue;
            std::unique_ptr<GameObject> owned = std::move(*it);
            list.erase(it);
            prepareForDeletion(*owned);
        }
    }
    compactRegistries();
}

// ---------------------------------------------------------------- frame

void Engine::frame(std::int64_t realMicros) {
    if (realMicros < 0) realMicros = 0;
    std::int64_t gameMicros = std::llround(static_cast<double>(realMicros) * time_.speed);
    time_.frameCount += 1;
    time_.realTicks += realMicros;
    time_.gameTicks += gameMicros;
    time_.deltaTime = static_cast<double>(gameMicros) / 1e6;
    time_.unscaledDeltaTime = static_cast<double>(realMicros) / 1e6;

    std::vector<InputEvent> pointerEvents;
    takeEvents(pointerEvents);
    runPendingStarts();
    for (auto& e : pointerEvents)
        dispatchPointer(e);
    runUpdates();
    resumeSequences();
    runTriggers();
    runAnimations(time_.deltaTime);
    runDestroys();
    if (pendingScene_ >= 0) loadSceneNow(pendingScene_);
}

void Engine::takeEvents(std::vector<InputEvent>& pointerEvents) {
    backThisFrame_ = false;
    while (!events_.empty()) {
        InputEvent e = std::move(events_.front());
        events_.pop_front();
        switch (e.kind) {
        case InputEvent::Kind::Back:
            backThisFrame_ = true;
            break;
        case InputEvent::Kind::Quit:
            quitRequested_ = true;
            break;
        case InputEvent::Kind::Pause:
        case InputEvent::Kind::Resume: {
            bool p = e.kind == InputEvent::Kind::Pause;
            if (p == paused_) break;
            paused_ = p;
            for (std::size_t i = 0; i < behaviours_.size(); ++i)
                if (auto* b = behaviours_[i];
                    b && b->awoken_ && b->gameObject().activeInHierarchy())
                    b->onApplicationPause(p);
            break;
        }
        case InputEvent::Kind::TextInput:
            if (auto* o = focusedInput_.get())
                if (auto* f = o->getComponent<InputField>()) {
                    f->text += e.text;
                    // The limit counts letters, so a Turkish letter is never cut in half.
                    while (f->characterLimit > 0 &&
                           static_cast<int>(utf::length16(f->text)) > f->characterLimit)
                        f->text = utf::dropLast(f->text);
                }
            break;
        default:
            pointerEvents.push_back(std::move(e));
            break;
        }
    }
}

void Engine::runPendingStarts() {
    // Behaviours that are not enabled yet stay pending until their first enabled frame.
    std::vector<Behaviour*> batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    std::vector<Behaviour*> later;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Behaviour* b = batch[i];
        if (!b || b->started_ || !b->registered_) continue;
        // A destroy in this frame may have nulled entries of the live registry, not batch.
        if (std::find(behaviours_.begin(), behaviours_.end(), b) == behaviours_.end()) continue;
        if (b->enabled_ && b->gameObject().activeInHierarchy()) {
            b->started_ = true;
            b->start();
        } else {
            later.push_back(b);
        }
    }
    pendingStarts_.insert(pendingStarts_.end(), later.begin(), later.end());
}

void Engine::runUpdates() {
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->enabled_ && b->gameObject().activeInHierarchy()) b->update();
    }
}

int Engine::touchCount() const {
    int n = 0;
    for (auto& [id, p] : pointers_)
        if (p.down) ++n;
    return n;
}

// ---------------------------------------------------------------- pointer dispatch

bool Engine::contains(const GameObject& o, Vec2 p) {
    Vec3 c = o.worldPosition();
    Vec3 s = o.worldScale();
    float hw = std::fabs(o.transform.size.x * s.x) / 2,
          hh = std::fabs(o.transform.size.y * s.y) / 2;
    if (hw <= 0 || hh <= 0) return false;
    float dx = std::fabs(p.x - c.x), dy = std::fabs(p.y - c.y);
    switch (o.transform.hitShape) {
    case HitShape::Rect:
        return dx <= hw && dy <= hh;
    case HitShape::Circle:
        return (dx * dx) / (hw * hw) + (dy * dy) / (hh * hh) <= 1;
    case HitShape::Hexagon:
        // Flat-topped: corners at (+-hw, 0); top and bottom edges at +-hh.
        if (dx > hw || dy > hh) return false;
        return dy <= hh * 2 * (1 - dx / hw) + 1e-4f || dx <= hw / 2;
    }
    return false;
}

namespace {
bool isPointerTarget(const GameObject& o) {
    for (auto& c : o.components()) {
        if (auto* img = dynamic_cast<const Image*>(c.get())) {
            if (img->raycastTarget) return true;
        } else if (dynamic_cast<const Button*>(c.get()) ||
                   dynamic_cast<const InputField*>(c.get())) {
            return true;
        } else if (auto* b = dynamic_cast<const Behaviour*>(c.get())) {
            if (b->pointerEvents() != PointerNone) return true;
        }
    }
    return false;
}

GameObject* raycastIn(const GameObject& o, Vec2 p) {
    if (!o.activeSelf() || o.destroyPending()) return nullptr;
    const auto& ch = o.children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it)
        if (auto* hit = raycastIn(**it, p)) return hit;
    if (isPointerTarget(o) && Engine::contains(o, p)) return const_cast<GameObject*>(&o);
    return nullptr;
}

// The first object from hit upwards with an enabled receiver of the mask (or a button, for
// presses): where an event lands, like a touch UI bubbling its events.
GameObject* handlerFor(GameObject* hit, unsigned mask, bool buttonsCount) {
    for (GameObject* o = hit; o; o = o->parent()) {
        for (auto& c : o->components()) {
            if (buttonsCount &&
                (dynamic_cast<Button*>(c.get()) || dynamic_cast<InputField*>(c.get())))
                return o;
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                if ((b->pointerEvents() & mask) && b->enabled()) return o;
        }
    }
    return nullptr;
}

template <class F> void sendTo(GameObject* o, unsigned mask, F&& call) {
    if (!o) return;
    auto list = o->getComponents<Behaviour>();
    for (auto* b : list)
        if ((b->pointerEvents() & mask) && b->enabled() && o->activeInHierarchy()) call(*b);
}
} // namespace

GameObject* Engine::raycast(Vec2 point) const {
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        if (auto* hit = raycastIn(**it, point)) return hit;
    return nullptr;
}

void Engine::updateHover(PointerState& st, const PointerEvent& pe, GameObject* hit) {
    GameObject* target = handlerFor(hit, PointerEnter | PointerExit, false);
    GameObject* old = st.hover.get();
    if (target == old) return;
    st.hover = target;
    sendTo(old, PointerExit, [&](Behaviour& b) { b.onPointerExit(pe); });
    sendTo(target, PointerEnter, [&](Behaviour& b) { b.onPointerEnter(pe); });
}

void Engine::dispatchPointer(const InputEvent& e) {
    PointerState& st = pointers_[e.pointerId];
    st.position = e.position;
    PointerEvent pe{e.pointerId, e.position, 0};
    GameObject* hit = raycast(e.position);
    switch (e.kind) {
    case InputEvent::Kind::PointerDown: {
        st.down = true;
        pe.touchCount = touchCount();
        updateHover(st, pe, hit);
        GameObject* target = handlerFor(hit, PointerDown, true);
        st.press = target;
        st.clickOn.reset();
        GameObject* before = focusedInput_.get();
        if (before && before != target)
            if (auto* old = before->getComponent<InputField>()) old->focused = false;
        if (!target) {
            focusedInput_.reset();
            break;
        }
        if (auto* btn = target->getComponent<Button>(); btn && btn->interactable)
            st.clickOn = target;
        if (auto* field = target->getComponent<InputField>()) {
            focusedInput_ = target;
            field->focused = true;
        } else {
            focusedInput_.reset();
        }
        sendTo(target, PointerDown, [&](Behaviour& b) { b.onPointerDown(pe); });
        break;
    }
    case InputEvent::Kind::PointerMove:
        pe.touchCount = touchCount();
        updateHover(st, pe, hit);
        break;
    case InputEvent::Kind::PointerUp: {
        pe.touchCount = touchCount();
        st.down = false;
        // The release goes to the object that received the press, wherever it is lifted.
        if (GameObject* target = st.press.get())
            sendTo(target, PointerUp, [&](Behaviour& b) { b.onPointerUp(pe); });
        if (GameObject* b = st.clickOn.get()) {
            auto* btn = b->getComponent<Button>();
            bool over = false;
            for (GameObject* o = hit; o; o = o->parent())
                if (o == b) over = true;
            if (btn && over && btn->interactable && b->activeInHierarchy()) btn->click();
        }
        st.press.reset();
        st.clickOn.reset();
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- sequences

SequenceHandle Engine::startSequence(Behaviour& owner, Sequence seq) {
    auto state = std::make_shared<SequenceState>();
    state->handle = seq.release();
    if (!state->handle) return {};
    state->owner = &owner;
    state->ownerRaw = &owner;
    static std::uint64_t serial = 0;
    state->serial = ++serial;
    sequences_.push_back(state);
    // Runs to its first wait at once.
    state->running = true;
    state->handle.resume();
    state->running = false;
    if (state->handle.promise().error) {
        Log::error("engine: a timed sequence of " + owner.gameObject().name + " failed");
        state->finish();
    }
    if (state->handle && state->handle.done()) state->finish();
    if (state->stopAsked) state->finish();
    return SequenceHandle(state);
}

void Engine::stopSequencesOf(const Behaviour& owner) {
    for (auto& s : sequences_) {
        if (s->ownerRaw != &owner || s->done) continue;
        if (s->running)
            s->stopAsked = true;
        else
            s->finish();
    }
}

std::size_t Engine::runningSequenceCount() const {
    std::size_t n = 0;
    for (auto& s : sequences_)
        if (!s->done) ++n;
    return n;
}

void Engine::resumeSequences() {
    std::size_t n = sequences_.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<SequenceState> s = sequences_[i];
        if (s->done) continue;
        if (!s->owner) { // owner gone without the engine hearing of it
            s->finish();
            continue;
        }
        auto& w = s->handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
        case SequenceWait::Kind::GameTime:
            ready = time_.gameTicks >= w.wakeTick;
            break;
        case SequenceWait::Kind::RealTime:
            ready = time_.realTicks >= w.wakeTick;
            break;
        case SequenceWait::Kind::NextFrame:
            ready = time_.frameCount > w.frameNumber;
            break;
        case SequenceWait::Kind::Until:
            ready = !w.until || w.until();
            break;
        case SequenceWait::Kind::None:
            ready = true;
            break;
        }
        if (!ready) continue;
        w = SequenceWait{};
        s->running = true;
        s->handle.resume();
        s->running = false;
        if (s->handle.promise().error) {
            Log::error("engine: a timed sequence failed");
            s->finish();
        } else if (s->handle.done() || s->stopAsked) {
            s->finish();
        }
    }
    sequences_.erase(
        std::remove_if(sequences_.begin(), sequences_.end(), [](auto& s) { return s->done; }),
        sequences_.end());
}

namespace {
std::int64_t toTicks(double seconds) {
    return seconds <= 0 ? 0 : std::llround(seconds * 1e6);
}
} // namespace

void WaitGameSeconds::await_suspend(Sequence::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = SequenceWait::Kind::GameTime;
    w.wakeTick = Engine::current().time().gameTicks + toTicks(seconds);
    // A wait of zero still yields to the next frame.
    if (toTicks(seconds) == 0) {
        w.kind = SequenceWait::Kind::NextFrame;
        w.frameNumber = Engine::current().time().frameCount;
    }
}

void WaitRealSeconds::await_suspend(Sequence::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = SequenceWait::Kind::RealTime;
    w.wakeTick = Engine::current().time().realTicks + toTicks(seconds);
}

void WaitNextFrame::await_suspend(Sequence::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = SequenceWait::Kind::NextFrame;
    w.frameNumber = Engine::current().time().frameCount;
}

void WaitUntil::await_suspend(Sequence::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = SequenceWait::Kind::Until;
    w.until = condition;
}

void SequenceHandle::stop() {
    auto s = state_.lock();
    if (!s || s->done) return;
    if (s->running)
        s->stopAsked = true;
    else
        s->finish();
}

bool SequenceHandle::running() const {
    auto s = state_.lock();
    return s && !s->done;
}

// ---------------------------------------------------------------- triggers, animations

namespace {
struct Box {
    float x0, y0, x1, y1;
};
bool boxOf(const TriggerArea2D& t, Box& out) {
    const GameObject& o = t.gameObject();
    if (!o.activeInHierarchy() || o.destroyPending()) return false;
    Vec3 c = o.worldPosition();
    Vec3 s = o.worldScale();
    Vec2 size = (t.size.x > 0 || t.size.y > 0) ? t.size : o.transform.size;
    float hw = std::fabs(size.x * s.x) / 2, hh = std::fabs(size.y * s.y) / 2;
    float cx = c.x + t.offset.x * s.x, cy = c.y + t.offset.y * s.y;
    out = {cx - hw, cy - hh, cx + hw, cy + hh};
    return hw > 0 && hh > 0;
}
} // namespace

void Engine::runTriggers() {
    std::vector<std::pair<TriggerArea2D*, Box>> live;
    for (auto* t : triggers_) {
        Box b;
        if (t && boxOf(*t, b)) live.emplace_back(t, b);
    }
    std::set<std::pair<const void*, const void*>> now;
    std::vector<std::pair<Ref<GameObject>, Ref<GameObject>>> entered;
    for (std::size_t i = 0; i < live.size(); ++i)
        for (std::size_t j = i + 1; j < live.size(); ++j) {
            auto& a = live[i].second;
            auto& b = live[j].second;
            if (a.x0 > b.x1 || b.x0 > a.x1 || a.y0 > b.y1 || b.y0 > a.y1) continue;
            const void* pa = live[i].first;
            const void* pb = live[j].first;
            std::pair<const void*, const void*> key =
                pa < pb ? std::pair{pa, pb} : std::pair{pb, pa};
            now.insert(key);
            if (!contacts_.count(key))
                entered.emplace_back(&live[i].first->gameObject(), &live[j].first->gameObject());
        }
    contacts_ = std::move(now);
    for (auto& [a, b] : entered) {
        auto tell = [](GameObject* self, GameObject* other) {
            if (!self || !other) return;
            for (auto* beh : self->getComponents<Behaviour>())
                if (beh->isActiveAndEnabled()) beh->onTriggerEnter2D(*other);
        };
        tell(a.get(), b.get());
        tell(b.get(), a.get());
    }
}

void Engine::runAnimations(double dt) {
    std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n && i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (!a) continue;
        bool active = a->gameObject().activeInHierarchy();
        if (!active) {
            a->wasActive_ = false;
            continue;
        }
        if (!a->wasActive_) {
            a->wasActive_ = true;
            a->restart();
        }
        if (a->enabled) a->advance(dt);
    }
}

} // namespace petek

// Game controllers: two slots (player 1 and 2) filled at start and by
// hot-plug events, read through the gamepad bindings of keybinds.ini.
#include "host/controllers.h"

#include <SDL.h>

#include <cstdio>

#include "host/keybinds.h"

namespace {

// One player's position: handle is null when the slot is empty, and instance_id is what
// device-removed events are matched against.
struct Slot {
    SDL_GameController* handle;
    SDL_JoystickID instance_id;
};

}  // namespace

static Slot s_slots[2] = {{nullptr, 0}, {nullptr, 0}};
static int s_count = 0;

static void open_device(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    // A negative id means SDL could not report one, so the duplicate check is skipped; otherwise a
    // device already held in a slot is not opened a second time.
    if (id >= 0) {
        for (const Slot& s : s_slots)
            if (s.handle && s.instance_id == id) return;
    }
    // The lowest empty slot wins, so after player 1's controller is removed the next one plugged
    // in becomes player 1; with both slots full the device is left unopened.
    int slot;
    if (!s_slots[0].handle)
        slot = 0;
    else if (!s_slots[1].handle)
        slot = 1;
    else
        return;
    SDL_GameController* gc = SDL_GameControllerOpen(device_index);
    if (!gc) {
        fprintf(stderr, "[Controller] open failed: %s\n", SDL_GetError());
        return;
    }
    s_slots[slot].handle = gc;
    // The id is taken from the opened joystick because removal events carry the instance id, not
    // the device index.
    s_slots[slot].instance_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    s_count++;
    const char* name = SDL_GameControllerName(gc);
    printf("[Controller] P%d connected: %s\n", slot + 1, name ? name : "");
    fflush(stdout);
}

void controller_init() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            fprintf(stderr, "[Controller] init failed: %s\n", SDL_GetError());
            return;
        }
    }
    for (int i = 0; i < SDL_NumJoysticks(); i++) open_device(i);
    if (s_count == 0) printf("[Controller] No gamepad detected; keyboard active. Plug one in anytime.\n");
}

void controller_handle_event(const SDL_Event* event) {
    if (!event) return;
    if (event->type == SDL_CONTROLLERDEVICEADDED) {
        open_device(event->cdevice.which);
    } else if (event->type == SDL_CONTROLLERDEVICEREMOVED) {
        // Here cdevice.which is that instance id; an id held by neither slot is ignored.
        SDL_JoystickID id = event->cdevice.which;
        int slot;
        if (s_slots[0].handle && s_slots[0].instance_id == id)
            slot = 0;
        else if (s_slots[1].handle && s_slots[1].instance_id == id)
            slot = 1;
        else
            return;
        const char* name = SDL_GameControllerName(s_slots[slot].handle);
        printf("[Controller] P%d disconnected: %s\n", slot + 1, name ? name : "");
        fflush(stdout);
        SDL_GameControllerClose(s_slots[slot].handle);
        s_slots[slot].handle = nullptr;
        s_slots[slot].instance_id = 0;
        s_count--;
    }
}

uint8_t controller_read_player(int player) {
    if (player != 1 && player != 2) return 0;
    SDL_GameController* gc = s_slots[player - 1].handle;
    if (!gc) return 0;
    const GamepadBinds* pad = keybinds_get_pad(player);
    uint8_t byte = 0;
    // Binding i sets bit 0x80 >> i when any SDL button in its mask is held, so binding 0 gives
    // 0x80 and binding 3 gives 0x10.
    for (int i = 0; i < KEYBINDS_BUTTONS; i++) {
        uint32_t mask = pad->buttons[i];
        if (!mask) continue;
        // Only SDL button numbers 0 to 20 are tested.
        for (int b = 0; b <= 20; b++) {
            if ((mask & (1u << b)) && SDL_GameControllerGetButton(gc, (SDL_GameControllerButton)b)) {
                byte |= (uint8_t)(0x80 >> i);
                break;
            }
        }
    }
    // The stick adds to the buttons: negative x sets 0x02, positive x 0x01, negative y 0x08,
    // positive y 0x04. A value must pass the dead zone strictly, so with a dead zone of 8000 an
    // axis at exactly 8000 sets nothing.
    if (pad->analog) {
        int x = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX);
        int y = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY);
        int dz = pad->deadzone;
        if (x < -dz) byte |= 0x02;
        if (x > dz) byte |= 0x01;
        if (y < -dz) byte |= 0x08;
        if (y > dz) byte |= 0x04;
    }
    return byte;
}

int controller_count() { return s_count; }

void controller_shutdown() {
    for (Slot& s : s_slots) {
        if (s.handle) SDL_GameControllerClose(s.handle);
        s.handle = nullptr;
    }
    s_count = 0;
}

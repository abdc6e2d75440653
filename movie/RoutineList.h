// The movie's routines, each written once: movie/Movie.h declares them and
// makes the steps of the controller's slot of them, movie/Movie.cpp the names
// a scenario calls them by. No include guard: each includer defines the row
// macros it needs and includes this; a kind of row it leaves undefined stands
// for nothing, and every row macro is undefined at the end. The routines are
// defined in the file of their chapter.
//
//   MOVIE_STEP(Step, routine)           a step of the slot: void routine(), callable by name
//   MOVIE_CALL(result, routine)         callable by name, no argument: result routine()
//   MOVIE_CALL_ARG(routine, type, arg)  callable by name with one number: void routine(type arg = 0)
//   MOVIE_CALL_EACH(routine, count)     void routine(int i), called as routine0 ... routine<count - 1>
//   MOVIE_ROUTINE(result, routine, (params))  called from the game only
//
// The steps stand in the order one hands over to the next (the clearing
// steps only when rows are full), then the title's two and the promotion
// screen's.

#ifndef MOVIE_STEP
#define MOVIE_STEP(S, routine)
#endif
#ifndef MOVIE_CALL
#define MOVIE_CALL(result, routine)
#endif
#ifndef MOVIE_CALL_ARG
#define MOVIE_CALL_ARG(routine, type, arg)
#endif
#ifndef MOVIE_CALL_EACH
#define MOVIE_CALL_EACH(routine, count)
#endif
#ifndef MOVIE_ROUTINE
#define MOVIE_ROUTINE(result, routine, params)
#endif

// ---- Start-up (movie/startup.cpp) ------------------------------------------
MOVIE_ROUTINE(void, frame1Script, ())
MOVIE_ROUTINE(void, frame3Script, ())
MOVIE_ROUTINE(void, startupScript, ())  // frame 4

// ---- Turn cycle (game/cycle.cpp) -------------------------------------------
MOVIE_CALL_ARG(startGame, double, arg)
MOVIE_STEP(NewFigs, newFigs)

// ---- Pits and pieces (game/pits.cpp) ---------------------------------------
MOVIE_ROUTINE(void, paintSq, (int p, int c, int x, int y))
MOVIE_CALL(void, paintFigs)
MOVIE_CALL(void, wipeFigs)

// ---- Steering (game/steer.cpp) ---------------------------------------------
MOVIE_CALL(void, moveLeft)
MOVIE_CALL(void, moveRight)
MOVIE_CALL(void, rotateFigs)

// ---- Falling, dropping, landing (game/fall.cpp) ----------------------------
MOVIE_CALL(int, isDown)
MOVIE_STEP(DownFigs, downFigs)
MOVIE_CALL_ARG(downOrWaitAction, double, arg)
MOVIE_STEP(WaitForAction, waitForAction)
MOVIE_CALL(void, dropFigs)

// ---- Line clearing (game/clear.cpp) ----------------------------------------
MOVIE_CALL(int, isLayer)
MOVIE_STEP(Lightning1, lightning1)
MOVIE_STEP(Explode, explode)
MOVIE_ROUTINE(void, moveLayer, (int k, int inz, int iz))
MOVIE_STEP(RemoveLayers, removeLayers)

// ---- Score and counters (game/score.cpp) -----------------------------------
MOVIE_ROUTINE(void, showNum, (double num, int ind))
MOVIE_STEP(UpdateScore, updateScore)
MOVIE_ROUTINE(void, scoreUpAnimation, ())  // the lowest three digits of display 4 fly up

// ---- Keys and buttons (screens/keys.cpp) -----------------------------------
MOVIE_CALL(void, keyDown)
MOVIE_CALL(void, keyUp)
MOVIE_CALL(void, togglePause)
MOVIE_CALL(void, toggleSound)
MOVIE_CALL(void, exitApp)
MOVIE_ROUTINE(void, pauseButtonRelease, ())
MOVIE_ROUTINE(void, newButtonRelease, ())
// The load event of btsound, btPause and btNew (called from their symbols'
// onLoad in movie/library.cpp): installs their button handlers.
MOVIE_ROUTINE(void, gameButtonLoad, (ClipRef button))
MOVIE_ROUTINE(void, emblemRelease, ())  // the emblem button opens the publisher's page

// ---- Menu, speed selector, help (screens/menu.cpp) -------------------------
MOVIE_CALL(void, menuorOver)
MOVIE_ROUTINE(void, go1, (ClipRef digit))
MOVIE_ROUTINE(void, go2, (ClipRef digit))
MOVIE_ROUTINE(void, rel, (ClipRef digit))
MOVIE_CALL(void, showHelp)
MOVIE_CALL(void, returnHelp)

// ---- Game over, name entry, top ten (screens/records.cpp) ------------------
MOVIE_ROUTINE(void, noChoice, ())
MOVIE_CALL(void, showEnterName)
MOVIE_CALL_ARG(enterNameKeyUp, int, press)
MOVIE_CALL(void, showTopTen)
// The table as the host stores it, names and scores each joined by "|":
// at start-up, and after a save that took in another program's records.
MOVIE_ROUTINE(void, takeTopTen, (const std::string& names, const std::string& scores))

// ---- Title (screens/title.cpp) ---------------------------------------------
MOVIE_ROUTINE(void, titleTable, ())  // fills nk, kx, ky with the title's pieces
MOVIE_CALL(void, spl)
MOVIE_STEP(DropHeader, dropHeader)
MOVIE_STEP(Wait, wait)

// ---- Promotion (screens/promo.cpp) -----------------------------------------
MOVIE_CALL(void, reclama)

// ---- What may come next (screens/ahead.cpp) --------------------------------
MOVIE_STEP(ReclEvent, reclEvent)
MOVIE_CALL_EACH(pressFunc, 4)  // pressFunc0 to pressFunc3
MOVIE_CALL(void, playAgain)

#undef MOVIE_STEP
#undef MOVIE_CALL
#undef MOVIE_CALL_ARG
#undef MOVIE_CALL_EACH
#undef MOVIE_ROUTINE

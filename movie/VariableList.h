// The main-timeline variables, each written once: movie/Movie.h makes the
// members of them, movie/vars.cpp the names that GetVariable, SetVariable and
// the driver's `get` and `set` go by. No include guard: each includer defines
// the row macros it needs and includes this; a kind of row it leaves
// undefined stands for nothing, and every row macro is undefined at the end.
//
//   MOVIE_NUM(member)                 a number under its own name
//   MOVIE_NUM_AS(member, name)        a number under a name of its own
//   MOVIE_VALUE(member)               a number or a text, as assigned
//   MOVIE_TEXT_AS(member, name)       a text under a name of its own
//   MOVIE_PIECE(member, least, most)  one whole number a pit, set as A,B
//   MOVIE_LIST(member, type)          read only: the entries joined by ","
//   MOVIE_STATE(member, type)         no name: the scripts' own
//
// All the game's state, grouped as the routines are, by the chapter that owns
// it; others read it too. A Num or Value never assigned is unset: 0 in
// arithmetic, nothing as text. Per-pit lists are [left pit, right pit].

#ifndef MOVIE_NUM
#define MOVIE_NUM(member)
#endif
#ifndef MOVIE_NUM_AS
#define MOVIE_NUM_AS(member, name)
#endif
#ifndef MOVIE_VALUE
#define MOVIE_VALUE(member)
#endif
#ifndef MOVIE_TEXT_AS
#define MOVIE_TEXT_AS(member, name)
#endif
#ifndef MOVIE_PIECE
#define MOVIE_PIECE(member, least, most)
#endif
#ifndef MOVIE_LIST
#define MOVIE_LIST(member, ...)
#endif
#ifndef MOVIE_STATE
#define MOVIE_STATE(member, ...)
#endif

// -- Start-up (movie/startup.cpp)
// The host's answer to "gettopten": the table's names and scores, each
// joined by "|", read once into topnames and topscores.
MOVIE_VALUE(topnames1)
MOVIE_VALUE(topscores1)

// -- Turn cycle (game/cycle.cpp)
MOVIE_NUM(menust)          // the two values of gamestate: 1, the menu side
MOVIE_NUM(gamest)          // and 2, a game
MOVIE_NUM(gamestate)       // menust or gamest; unset while the title runs
MOVIE_NUM(ispaused)        // 1 while a game is paused: the next spawn waits
MOVIE_NUM(controlenabled)  // 1 from a spawn to the end of its landing window: keys steer
MOVIE_NUM(nexttime)        // getTimer ms at which the step in the slot acts; 0: the next frame

// -- Pits and pieces (game/pits.cpp)
MOVIE_NUM(kv)                         // a cell's side, 23 px
MOVIE_NUM(xx)                         // columns of a pit, 12
MOVIE_NUM(yy)                         // rows of a pit, 24
MOVIE_LIST(pitx, std::array<Num, 2>)  // x of each pit's column 0, px
MOVIE_LIST(pity, std::array<Num, 2>)  // y of each pit's row 0, px
// The depth plan of every clip attached at run time: depth0 the pit cells'
// first (the title's blocks before the first game), depth1 the end of the
// cells, depth2 the number displays, depth3 the bolts and the menu-type
// panels, depth4 the table and the help, depth5 the controller and the key
// listeners.
MOVIE_NUM(depth0)
MOVIE_NUM(depth1)
MOVIE_NUM(depth2)
MOVIE_NUM(depth3)
MOVIE_NUM(depth4)
MOVIE_NUM(depth5)
MOVIE_LIST(dp, std::array<Num, 2>)  // depth of each pit's cell (0, 0); cell (x, y) at dp + 12y + x
// pits[p][row][column]: the block clip in that cell, or nothing. The
// falling pieces' blocks stand there like landed ones.
MOVIE_STATE(pits, std::array<std::array<std::array<ClipRef, kCols>, kRows>, kPitCount>)
// The falling piece of each pit.
MOVIE_PIECE(mffn, 0, 8)                 // kind, 0-8: its rotation cycle in mff
MOVIE_PIECE(ffn, 0, 3)                  // step in that cycle, 0-3
MOVIE_LIST(figs, std::array<Shape, 2>)  // shape now: mf[mff[mffn][ffn]]
MOVIE_PIECE(figsx, -1, 11)              // pit column of the shape box's left column; -1 when that is empty
MOVIE_PIECE(figsy, 0, 23)               // pit row of the shape box's top row
MOVIE_PIECE(colors, 0, 8)               // colour of its blocks, the kind's

// -- Falling, dropping, landing (game/fall.cpp)
// Actions left to the pair once it rests: 3 at a spawn; the landing and
// each move in the window spend one, and the last opens no window.
MOVIE_NUM(numact)

// -- Line clearing (game/clear.cpp)
MOVIE_LIST(layers, std::array<std::array<Num, kRows>, kPitCount>)  // 1 for each full row, as isLayer found it
MOVIE_LIST(numlayers, std::array<Num, 2>)                          // full rows of each pit, 0-3
MOVIE_NUM(scoreupdated)  // 1 once this clearing has started the score-up animation

// -- Score and counters (game/score.cpp)
MOVIE_NUM(speed0)     // the speed the game in progress started at; a restart takes it again
MOVIE_NUM(speed)      // 0-9: the speed now, or the one chosen on a menu-type panel
MOVIE_NUM(timestep)   // ms between gravity steps: 2000 - 200 x speed
MOVIE_NUM(pieces)     // pieces spawned this game, two a pair, the last pair included
MOVIE_NUM(lines)      // rows cleared this game, both pits
MOVIE_NUM(score)      // this game's score
MOVIE_NUM(currscore)  // what the falling pair is still worth

// -- Keys and buttons (screens/keys.cpp)
MOVIE_NUM(keyisdown)  // 1 after a key release or mouse press: the title skips to the menu

// -- Menu, speed selector, help (screens/menu.cpp): the routines' properties
MOVIE_TEXT_AS(menuorOverName, "menuorOver.name")  // the panel it shows, "menu" or "gover"
MOVIE_TEXT_AS(relName, "rel.name")                // the panel whose speed digits are live

// -- Game over, name entry, top ten (screens/records.cpp)
MOVIE_LIST(topnames, std::vector<std::string>)  // the table's ten names, best first
MOVIE_LIST(topscores, std::vector<Value>)  // their scores: texts from the host; a new record holds a number
MOVIE_NUM(maxscore)                        // the best score of the run: what competes for the table
MOVIE_VALUE(maxname)                       // the name typed for that record

// -- Title (screens/title.cpp)
// One entry a piece of the word, left to right (titleTable): nk its kind,
// kx and ky the title cell of its shape box's top-left corner.
MOVIE_LIST(kx, std::vector<int>)
MOVIE_LIST(ky, std::vector<int>)
MOVIE_LIST(nk, std::vector<int>)
MOVIE_NUM(lastind)                         // the piece falling now; they fall from the last to the first
MOVIE_NUM(dropind)                         // frames the falling piece still moves after this one
MOVIE_NUM(stepind)                         // px a falling piece moves a frame
MOVIE_NUM(ctremove)                        // blocks not yet burst; each block's last frame takes one off
MOVIE_NUM_AS(waitIslight, "wait.islight")  // the lightning has struck

// -- Promotion (screens/promo.cpp)
MOVIE_NUM(numfish)  // 4
// The products' pages, for the tiles top right, bottom right, bottom left, top left.
MOVIE_LIST(links, std::vector<std::string>)
MOVIE_STATE(fish, std::array<ClipRef, 4>)   // the fish
MOVIE_STATE(pfish, std::array<ClipRef, 4>)  // their tails
MOVIE_LIST(ctfish, std::array<Num, 4>)      // frames since a tail last beat, 0-5
MOVIE_LIST(dxfish, std::array<Num, 4>)      // px a fish swims a frame: +2 right, -2 left

// -- Sound (movie/sounds.cpp)
MOVIE_VALUE(soundenabled)  // 1 sound on, 0 off; the host's text until start-up reads it as a number
MOVIE_NUM(soundenabled0)   // the setting at start-up: the host saves a change at close

#undef MOVIE_NUM
#undef MOVIE_NUM_AS
#undef MOVIE_VALUE
#undef MOVIE_TEXT_AS
#undef MOVIE_PIECE
#undef MOVIE_LIST
#undef MOVIE_STATE

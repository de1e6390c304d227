#!/usr/bin/env python3
"""Records answers of the local backend as seed inputs of the fuzz targets.

Run with the backend's environment (scripts/backend start; eval "$(scripts/backend env)"):
    fuzz/tools/record_answers.py fuzz/corpus
Writes into <corpus>/<target>/: real match and chat records as the server gives them back,
and the status and body of answers for the response record (first byte: the request, then
the status in two bytes, then the body).
"""
import json
import re
import os
import sys
import urllib.error
import urllib.request
import uuid

URL = os.environ["WD_PARSE_SERVER_URL"].rstrip("/") + "/"
HEADERS = {
    "X-Parse-Application-Id": os.environ["WD_PARSE_APP_ID"],
    "X-Parse-REST-API-Key": os.environ["WD_PARSE_API_KEY"],
    "Content-Type": "application/json",
}
OUT = sys.argv[1]


def call(method, path, body=None, token=None):
    headers = dict(HEADERS)
    if token:
        headers["X-Parse-Session-Token"] = token
    data = json.dumps(body).encode() if body is not None else None
    req = urllib.request.Request(URL + path, data=data, method=method, headers=headers)
    try:
        with urllib.request.urlopen(req) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.read()


def write(target, name, data):
    # The sessions of a throw-away server, all the same kept out of the repository.
    data = re.sub(rb"r:[0-9a-f]{32}", b"r:" + b"0" * 32, data)
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def answer(name, op, status, body):
    write("parse_response", name, bytes([op]) + (status + 1).to_bytes(2, "big") + body)


def signup(name):
    status, body = call("POST", "users", {"username": name, "password": "pw-" + name, "email": name + "@example.invalid"})
    answer("signup.bin", 1, status, body)
    user = json.loads(body)
    user["username"] = name
    return user


def seat(user, color):
    return {"username": user["username"], "objectId": user["objectId"], "color": color,
            "challengeAccepted": color == "Blue", "gameNumberInProgress": 1, "deviceType": "linux",
            "devicePushId": "simulator", "wantsChatMessages": True}


def game(first):
    g = {c: {"score": 0, "winMessageShown": False} for c in ("Red", "Yellow", "Blue", "Green")}
    g.update({"gameOver": False, "firstTurnPlayer": first, "currentPlayerColor": first, "racksSaved": True,
              "tileInfo": {"1": {"rki": 1, "apl": False, "isz": False, "wdk": False, "loc": "rack"},
                           "108": {"apl": True, "isz": True, "wdk": False, "loc": "board", "row": 5, "col": 6}},
              "winners": [], "numberOfWordsOnBoard": 1, "endGameMessage": ""})
    return g


def main():
    tag = uuid.uuid4().hex[:8]
    ann, bob = signup("ann" + tag), signup("bob" + tag)
    status, body = call("POST", "login", {"username": ann["username"], "password": "pw-x"})
    answer("wrong-login.bin", 1, status, body)
    status, body = call("POST", "login", {"username": ann["username"], "password": "pw-" + ann["username"]})
    answer("login.bin", 1, status, body)
    token = ann["sessionToken"]

    match = {"matchCreated": 1766800000, "lastSaved": 1766800000, "boardSize": 11, "maxGuesses": 999999,
             "maxDays": 5, "matchOver": False, "challengesSent": True, "matchType": "turnBasedPlay",
             "matchCreatorUsername": ann["username"], "gameNumberInProgress": 1,
             "previousMoveWasMadeInGameNo": 1, "winners": [],
             "bluePlayerObjectId": ann["objectId"], "redPlayerObjectId": bob["objectId"],
             "greenPlayerObjectId": "", "yellowPlayerObjectId": "",
             "pushMessage": ann["username"] + " played CAT and scored 5",
             "recentlyPlayedTileKeyArrayWithAnimationIndex": {"108": 1},
             "recentlyPlayedWordScoringZone": "top", "lastMoveKind": "played",
             "players": {"Blue": seat(ann, "Blue"), "Red": seat(bob, "Red")},
             "games": {"1": game("Blue"), "2": game("Red")}}
    status, body = call("POST", "classes/Games", match, token)
    answer("create-match.bin", 0, status, body)
    match_id = json.loads(body).get("objectId", "none")
    status, body = call("GET", "classes/Games/" + match_id, None, token)
    answer("get-match.bin", 0, status, body)
    write("match_record", "fetched.json", body)
    write("store_match", "fetched.json", body)
    status, body = call("GET", "classes/Games?where=" + urllib.request.quote(
        json.dumps({"bluePlayerObjectId": ann["objectId"]})), None, token)
    answer("query-matches.bin", 3, status, body)
    status, body = call("PUT", "classes/Games/" + match_id, {"revision": 99, "maxDays": 4}, token)
    answer("stale-copy.bin", 0, status, body)
    status, body = call("GET", "classes/Games/nosuchmatch", None, token)
    answer("not-found.bin", 0, status, body)
    status, body = call("GET", "classes/Games/" + match_id, None, "r:not-a-session")
    answer("bad-session.bin", 0, status, body)

    chat = {"messages": [{"unixTime": 1766800100, "sender": ann["username"], "messageText": "Hello there!"}],
            "players": [ann["objectId"], bob["objectId"]],
            "readByBlue": True, "readByRed": False, "readByGreen": True, "readByYellow": True}
    status, body = call("POST", "classes/InGameChat", chat, token)
    chat_id = json.loads(body).get("objectId", "none")
    status, body = call("GET", "classes/InGameChat/" + chat_id, None, token)
    answer("get-chat.bin", 0, status, body)
    write("chat_record", "fetched.json", body)

    status, body = call("POST", "functions/incrementStats",
                        {"objectId": ann["objectId"], "propertyToIncrement": "wins", "incrementTotalGames": True,
                         "incrementBy": 1, "matchObjectId": match_id}, token)
    answer("increment-stats.bin", 2, status, body)
    status, body = call("POST", "functions/noSuchFunction", {"": ""}, token)
    answer("no-function.bin", 2, status, body)


main()

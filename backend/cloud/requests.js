'use strict';
// Checks of every request before Parse Server routes it: bad input gets a 4xx with a message
// instead of reaching the database.

const maxBodyDepth = 32;
// The longest list a query's where may hold (an $or, $and, $in, …); the game's own hold four.
const maxWhereList = 100;

function refuse(res, code, error) {
  res.status(400).json({ code, error });
}

// The problem with a decoded value, or none: nesting too deep, a NUL in a text, or (in a where)
// a list too long. Walks without recursion, so no depth can overflow the stack.
function problemIn(value, { maxDepth, maxList }) {
  const stack = [[value, 0]];
  while (stack.length) {
    const [item, depth] = stack.pop();
    if (typeof item === 'string') {
      if (item.includes('\0')) return 'Text may not hold a NUL character.';
      continue;
    }
    if (!item || typeof item !== 'object') continue;
    if (depth >= maxDepth) return `The request nests deeper than ${maxDepth} levels.`;
    if (Array.isArray(item)) {
      if (maxList !== undefined && item.length > maxList) return `A query may list at most ${maxList} values.`;
      for (const v of item) stack.push([v, depth + 1]);
    } else {
      for (const [k, v] of Object.entries(item)) {
        if (k.includes('\0')) return 'Names may not hold a NUL character.';
        stack.push([v, depth + 1]);
      }
    }
  }
  return undefined;
}

function parsedWhere(text) {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

// Express middleware run after Parse has read the headers and the session.
function requestChecks() {
  return (req, res, next) => {
    const bodyProblem = problemIn(req.body, { maxDepth: maxBodyDepth });
    if (bodyProblem) return refuse(res, 107, bodyProblem);
    for (const [name, value] of Object.entries(req.query || {})) {
      if (typeof value !== 'string') continue;
      if (value.includes('\0')) return refuse(res, 107, 'Text may not hold a NUL character.');
      if (name !== 'where') continue;
      const where = parsedWhere(value);
      const problem = where === undefined ? undefined : problemIn(where, { maxDepth: maxBodyDepth, maxList: maxWhereList });
      if (problem) return refuse(res, 107, problem);
    }
    const bodyWhere = req.body && req.body.where;
    if (bodyWhere && typeof bodyWhere === 'object') {
      const problem = problemIn(bodyWhere, { maxDepth: maxBodyDepth, maxList: maxWhereList });
      if (problem) return refuse(res, 107, problem);
    }
    return next();
  };
}

module.exports = { requestChecks, problemIn };

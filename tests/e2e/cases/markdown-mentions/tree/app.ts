// eslint-disable-next-line no-console -- @org/platform-team and @octocat asked for it, see a@b.dev
console.log("x");

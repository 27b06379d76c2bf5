console.log(1); // eslint-disable-line 'no-console' -- a quoted name
/* eslint-disable "no-alert" */
alert(1);
/* eslint-enable "no-alert" */
foo(); /* eslint-disable-line
  no-console */ console.log(2);
